// Outbox writer (see outbox.h).
#include "auth/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

// Header values never carry line breaks (no header injection through an address).
std::string headerSafe(std::string value) {
  // Only CR and LF are replaced, so a To or Subject value cannot begin a new header line. The body
  // is written unchanged.
  for (char& ch : value) {
    if (ch == '\r' || ch == '\n') ch = ' ';
  }
  return value;
}

}  // namespace

std::filesystem::path writeToOutbox(const std::filesystem::path& outboxDir,
                                    const MailMessage& message) {
  std::filesystem::create_directories(outboxDir);
  // The name joins the microsecond clock with a random token, so two messages in the same
  // microsecond still get distinct names.
  const auto path = outboxDir / (std::to_string(nowMicros()) + "-" + randomHexToken(4) + ".eml");
  const std::string content = "To: " + headerSafe(message.to) + "\r\nSubject: " +
                              headerSafe(message.subject) +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
                              message.textBody + "\r\n";
  // O_EXCL makes open fail rather than overwrite an existing file. Mode 0600 limits reading to the
  // server's user.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path.string());
  // One write must take the whole content, and a short write counts as failure. The descriptor is
  // closed before the throw so it is not leaked.
  const bool ok = ::write(fd, content.data(), content.size()) ==
                  static_cast<ssize_t>(content.size());
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace quill::server
