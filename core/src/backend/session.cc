// Session parsing and the owner-only session file (see session.h). Event loop only.
#include "backend/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace quill {
namespace {

bool truthy(const json& body, const char* key) {
  if (!body.contains(key)) return false;
  const json& value = body[key];
  if (value.is_string()) return !value.get<std::string>().empty();
  if (value.is_number()) return value.get<double>() != 0;
  return false;
}

Result<void> writeOwnerOnly(const std::filesystem::path& file, const std::string& text) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return fail(ErrorCode::kSession, "cannot write the session file");
  ::fchmod(fd, 0600);  // an older file with wider rights is narrowed as well
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) {
      ::close(fd);
      return fail(ErrorCode::kSession, "cannot write the session file");
    }
    written += static_cast<size_t>(n);
  }
  bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return fail(ErrorCode::kSession, "cannot write the session file");
  return {};
}

}  // namespace

std::string Session::userId() const {
  return user.is_object() ? user.value("id", "") : "";
}

json Session::publicView() const {
  return {{"user", user}, {"expires_at", expiresAt}};
}

std::optional<Session> sessionFromBody(const json& body, int64_t nowSeconds) {
  if (!body.is_object() || !truthy(body, "access_token") || !truthy(body, "refresh_token") ||
      !truthy(body, "expires_in")) {
    return std::nullopt;
  }
  Session session;
  session.accessToken = body["access_token"];
  session.refreshToken = body["refresh_token"];
  int64_t expiresIn = body["expires_in"].get<int64_t>();
  session.expiresAt = body.contains("expires_at") && body["expires_at"].is_number()
                          ? body["expires_at"].get<int64_t>()
                          : nowSeconds + expiresIn;
  session.user = body.value("user", json::object());
  return session;
}

SessionFile::SessionFile(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<Session> SessionFile::load() const {
  std::ifstream in(file_);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  json stored = json::parse(text.str(), nullptr, false);
  if (!stored.is_object() || !stored.contains("refresh_token")) return std::nullopt;
  Session session;
  session.accessToken = stored.value("access_token", "");
  session.refreshToken = stored.value("refresh_token", "");
  session.expiresAt = stored.value("expires_at", int64_t{0});
  session.user = stored.value("user", json::object());
  if (session.refreshToken.empty()) return std::nullopt;
  return session;
}

Result<void> SessionFile::save(const Session& session) const {
  json stored = {{"access_token", session.accessToken},
                 {"refresh_token", session.refreshToken},
                 {"expires_at", session.expiresAt},
                 {"user", session.user}};
  auto temp = file_;
  temp += ".tmp";
  if (auto written = writeOwnerOnly(temp, stored.dump()); !written) return written;
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) return fail(ErrorCode::kSession, "cannot replace the session file");
  return {};
}

Result<void> SessionFile::remove() const {
  std::error_code ec;
  std::filesystem::remove(file_, ec);
  if (ec) return fail(ErrorCode::kSession, "cannot remove the session file");
  return {};
}

}  // namespace quill
