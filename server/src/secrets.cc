// Secret files of the data folder (see secrets.h).
#include "secrets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "auth/jwt.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

// Ten years as 10 × 365 × 86,400 = 315,360,000 seconds, leap days ignored.
constexpr int64_t kAnonKeySeconds = 10LL * 365 * 24 * 3600;

// Strips trailing whitespace only, so the newline that writePrivate appends is dropped when the
// file is read back.
std::string readTrimmed(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

// Writes `content` to `file` with mode 0600, replacing it atomically.
void writePrivate(const std::filesystem::path& file, const std::string& content) {
  // Writes a sibling ".tmp" file first and renames it over `file` only after a complete write and
  // fsync, so a crash never leaves a half-written secret under the real name.
  const auto temporary = file.string() + ".tmp";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw std::runtime_error("cannot write " + file.string());
  // fchmod is needed because the mode given to open applies only to a newly created file and is
  // reduced by the umask, while a leftover .tmp could keep looser bits.
  const bool ok = ::fchmod(fd, 0600) == 0 &&
                  ::write(fd, content.data(), content.size()) ==
                      static_cast<ssize_t>(content.size()) &&
                  ::fsync(fd) == 0;
  ::close(fd);
  if (!ok || ::rename(temporary.c_str(), file.c_str()) != 0) {
    throw std::runtime_error("cannot write " + file.string());
  }
}

// Any group or other permission bit (mask 077) makes it reset the file to 0600; a file that is
// already private is left alone.
void keepPrivate(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
    ::chmod(file.c_str(), 0600);
  }
}

}  // namespace

std::string loadOrCreateSecretFile(const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) {
    keepPrivate(file);
    std::string secret = readTrimmed(file);
    // A stored secret must have at least 32 characters once trimmed; a shorter one is an error,
    // never replaced, because that would change the key.
    if (secret.size() < 32)
      throw std::runtime_error(file.string() + " holds a secret that is too short");
    return secret;
  }
  const std::string secret = randomHexToken(32);
  writePrivate(file, secret + "\n");
  return secret;
}

// A stored key is reused only if it verifies under `secret`, with a time one day ahead passed to
// verifyJwt, and its role is "anon". Otherwise, including after a change of secret, a new key is
// signed and overwrites the file.
std::string loadOrCreateAnonKey(const std::filesystem::path& file, const std::string& secret) {
  if (std::filesystem::exists(file)) {
    keepPrivate(file);
    const std::string stored = readTrimmed(file);
    const auto claims = verifyJwt(stored, secret, nowSeconds() + 24 * 3600);
    if (claims && claims->value("role", "") == "anon") return stored;
  }
  const int64_t now = nowSeconds();
  const std::string key = signJwt({{"iss", "quill-marke-server"},
                                   {"ref", "quillmarke"},
                                   {"role", "anon"},
                                   {"iat", now},
                                   {"exp", now + kAnonKeySeconds}},
                                  secret);
  writePrivate(file, key + "\n");
  return key;
}

}  // namespace quill::server
