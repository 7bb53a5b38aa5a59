// Log targets and rotation. Records are formatted once and written under one mutex so lines
// from different threads never interleave; stdout is flushed after every record so that
// supervisors and tests see lines as they happen.
#include "log/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quill::host {
namespace {

// The final return covers values outside the enum, since the switch has no default.
std::string_view levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return "TRACE";
    case LogLevel::Debug: return "DEBUG";
    case LogLevel::Info: return "INFO";
    case LogLevel::Warn: return "WARN";
    case LogLevel::Error: return "ERROR";
  }
  return "?";
}

std::string utcNow() {
  using namespace std::chrono;
  // The time is floored to milliseconds first, so subseconds() counts milliseconds and fits %03ld.
  // Each field is zero-padded, e.g. "T09:05:03.007Z".
  auto now = floor<milliseconds>(system_clock::now());
  auto day = floor<days>(now);
  year_month_day ymd{day};
  hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld.%03ldZ", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), long(time.hours().count()),
                long(time.minutes().count()), long(time.seconds().count()),
                long(time.subseconds().count()));
  return text;
}

// Directory errors are ignored. A failed open returns -1, which turns the file target off.
// O_APPEND sends each write to the end, and mode 0600 leaves the file readable by its owner only.
int openForAppend(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  return ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

void writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    // A failed or zero-byte write drops the rest of the record instead of looping or throwing.
    if (n <= 0) return;
    data.remove_prefix(size_t(n));
  }
}

std::shared_ptr<Log>& globalLog() {
  // The default LogConfig gives Info and above on stdout and no file.
  static std::shared_ptr<Log> log = std::make_shared<Log>(LogConfig{});
  return log;
}

}  // namespace

Log::Log(LogConfig config) : config_(std::move(config)) {
  if (!config_.file.empty()) fd_ = openForAppend(config_.file);
}

Log::~Log() {
  if (fd_ >= 0) ::close(fd_);
}

void Log::write(LogLevel level, std::string_view message) {
  if (!enabled(level)) return;
  // The record is built before the lock, so the mutex covers only the writes.
  std::string record =
      utcNow() + " " + std::string(levelName(level)) + " " + std::string(message) + "\n";
  std::lock_guard lock(mutex_);
  if (config_.toStdout) {
    std::fwrite(record.data(), 1, record.size(), stdout);
    std::fflush(stdout);
  }
  writeToFile(record);
}

void Log::writeToFile(const std::string& record) {
  if (fd_ < 0) return;
  struct stat info {};
  // The st_size > 0 check lets an empty file take one record even if it exceeds the maximum.
  // Example: with maxFileBytes 40000, a 39950-byte file and an 80-byte record give 40030 > 40000,
  // so the file is deleted, reopened, and the record becomes its first line.
  if (::fstat(fd_, &info) == 0 && info.st_size > 0 &&
      uint64_t(info.st_size) + record.size() > config_.maxFileBytes) {
    ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove(config_.file, ignored);
    fd_ = openForAppend(config_.file);
    // If the reopen fails, fd_ stays -1 and later records skip the file too.
    if (fd_ < 0) return;
  }
  writeAll(fd_, record);
}

std::filesystem::path defaultLogFile() {
  std::filesystem::path state;
  // Empty variables count as unset. For example, HOME=/home/u with no XDG_STATE_HOME gives
  // /home/u/.local/state/com.quillmarke.desktop/logs/quill-marke.log.
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
    state = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    state = std::filesystem::path(home) / ".local" / "state";
  } else {
    state = std::filesystem::temp_directory_path();
  }
  return state / "com.quillmarke.desktop" / "logs" / "quill-marke.log";
}

// The atomic shared_ptr store and load let a reader get either the old or the new log, never a
// torn pointer. A replaced log lives on while a writer still holds its copy.
void installLog(std::shared_ptr<Log> log) { std::atomic_store(&globalLog(), std::move(log)); }

std::shared_ptr<Log> processLog() { return std::atomic_load(&globalLog()); }

}  // namespace quill::host
