// Outbox writer (see outbox.h).
#include "mail/outbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "util/random.h"
#include "util/time.h"

namespace quill::server {

std::filesystem::path writeToOutbox(const std::filesystem::path& outboxDir,
                                    const std::string& renderedMessage) {
  std::filesystem::create_directories(outboxDir);
  // The name is the microsecond time plus a random hex token, so files sort by arrival and two
  // writes in the same microsecond still differ.
  const auto path = outboxDir / (std::to_string(nowMicros()) + "-" + randomHexToken(4) + ".eml");
  // O_EXCL makes a colliding name fail with an exception rather than overwrite another message;
  // mode 0600 keeps the file readable by the owner only.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + path.string());
  // One write call must take the whole message; a short write counts as failure, and the
  // descriptor is closed before throwing.
  const bool ok = ::write(fd, renderedMessage.data(), renderedMessage.size()) ==
                  static_cast<ssize_t>(renderedMessage.size());
  ::close(fd);
  if (!ok) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace quill::server
