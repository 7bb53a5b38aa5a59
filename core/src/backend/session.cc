// Session parsing and the stored session and code verifier (see session.h). Event loop only.
#include "backend/session.h"

namespace quill {
namespace {

// A key counts only when present and either a non-empty string or a non-zero number; booleans,
// null, arrays and objects all count as absent, so an expires_in of 0 rejects the whole body.
bool truthy(const json& body, const char* key) {
  if (!body.contains(key)) return false;
  const json& value = body[key];
  if (value.is_string()) return !value.get<std::string>().empty();
  if (value.is_number()) return value.get<double>() != 0;
  return false;
}

// The session is kept as one serialized JSON text and the verifier as its raw string, in separate
// slots, so each can be read, replaced or erased without touching the other.
const SecretSlot kSessionSlot{"session.json", "Quillmarke session"};
const SecretSlot kVerifierSlot{"code-verifier", "Quillmarke sign-up code verifier"};

}  // namespace

// Empty when user is not an object (a default Session holds null) or has no "id".
std::string Session::userId() const { return user.is_object() ? user.value("id", "") : ""; }

json Session::publicView() const { return {{"user", user}, {"expires_at", expiresAt}}; }

std::optional<Session> sessionFromBody(const json& body, int64_t nowSeconds) {
  if (!body.is_object() || !truthy(body, "access_token") || !truthy(body, "refresh_token") ||
      !truthy(body, "expires_in")) {
    return std::nullopt;
  }
  Session session;
  session.accessToken = body["access_token"];
  session.refreshToken = body["refresh_token"];
  int64_t expiresIn = body["expires_in"].get<int64_t>();
  // A numeric expires_at from the body wins; otherwise it is derived, e.g. nowSeconds 1000 with
  // expires_in 3600 gives 4600.
  session.expiresAt = body.contains("expires_at") && body["expires_at"].is_number()
                          ? body["expires_at"].get<int64_t>()
                          : nowSeconds + expiresIn;
  session.user = body.value("user", json::object());
  return session;
}

SessionStore::SessionStore(std::filesystem::path dataDir) : secrets_(std::move(dataDir)) {}

std::optional<Session> SessionStore::load() {
  auto text = secrets_.read(kSessionSlot);
  if (!text) return std::nullopt;
  // Parsing with exceptions off turns malformed text into a discarded value, which fails is_object
  // below, so a damaged entry gives nullopt instead of throwing.
  json stored = json::parse(*text, nullptr, false);
  if (!stored.is_object() || !stored.contains("refresh_token")) return std::nullopt;
  Session session;
  session.accessToken = stored.value("access_token", "");
  session.refreshToken = stored.value("refresh_token", "");
  session.expiresAt = stored.value("expires_at", int64_t{0});
  session.user = stored.value("user", json::object());
  // Only the refresh token is required; a stored session lacking the access token or expiry still
  // loads, with "" and 0.
  if (session.refreshToken.empty()) return std::nullopt;
  return session;
}

Result<void> SessionStore::save(const Session& session) {
  json stored = {{"access_token", session.accessToken},
                 {"refresh_token", session.refreshToken},
                 {"expires_at", session.expiresAt},
                 {"user", session.user}};
  return secrets_.write(kSessionSlot, stored.dump());
}

Result<void> SessionStore::remove() { return secrets_.erase(kSessionSlot); }

std::optional<std::string> SessionStore::loadCodeVerifier() { return secrets_.read(kVerifierSlot); }

Result<void> SessionStore::saveCodeVerifier(const std::string& verifier) {
  return secrets_.write(kVerifierSlot, verifier);
}

Result<void> SessionStore::removeCodeVerifier() { return secrets_.erase(kVerifierSlot); }

}  // namespace quill
