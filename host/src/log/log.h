// The host's log: records at Info and above go to standard output and to a size-limited file
// in the per-user log folder; Debug and Trace are dropped. Before a record would take a
// non-empty file past the maximum, the file is deleted and a new one begun (no older file is
// kept). Thread-safe: any thread may write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace quill::host {

enum class LogLevel { Trace, Debug, Info, Warn, Error };

struct LogConfig {
  LogLevel level = LogLevel::Info;
  bool toStdout = true;
  std::filesystem::path file;  // empty: no file target
  uint64_t maxFileBytes = 40000;
};

class Log {
 public:
  explicit Log(LogConfig config);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  bool enabled(LogLevel level) const { return level >= config_.level; }
  // Writes one record "<UTC time> <LEVEL> <message>" to every target; never throws.
  void write(LogLevel level, std::string_view message);

 private:
  void writeToFile(const std::string& record);

  LogConfig config_;
  std::mutex mutex_;
  int fd_ = -1;
};

// <state>/com.quillmarke.desktop/logs/quill-marke.log where <state> is $XDG_STATE_HOME or
// ~/.local/state.
std::filesystem::path defaultLogFile();

// The process-wide log; until installLog() is called it writes Info and above to stdout only.
void installLog(std::shared_ptr<Log> log);
std::shared_ptr<Log> processLog();

inline void logDebug(std::string_view m) { processLog()->write(LogLevel::Debug, m); }
inline void logInfo(std::string_view m) { processLog()->write(LogLevel::Info, m); }
inline void logWarn(std::string_view m) { processLog()->write(LogLevel::Warn, m); }
inline void logError(std::string_view m) { processLog()->write(LogLevel::Error, m); }

}  // namespace quill::host
