// Auth wire objects (see auth_objects.h).
#include "auth/auth_objects.h"

#include "auth/jwt.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// A stable identity id derived from the user id (one e-mail identity per user).
std::string identityId(const std::string& userId) {
  // Formats the hash as an 8-4-4-4-12 id, with the hex digits at positions 12 and 16 replaced by
  // '4' and 'a'. The same user id always gives the same id.
  const std::string h = sha256Hex("identity:" + userId);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-4" + h.substr(13, 3) + "-a" + h.substr(17, 3) +
         "-" + h.substr(20, 12);
}

// An unset time leaves the key out rather than writing null.
void putTime(json& object, const char* key, const std::optional<int64_t>& micros) {
  if (micros) object[key] = formatAuthTimestamp(*micros);
}

// Parsing without exceptions yields a discarded value on bad JSON. That value, or valid non-object
// JSON such as an array, becomes {}. "email_verified" is forced true only for a confirmed e-mail;
// otherwise the stored value stays.
json metadataOf(const UserRecord& user) {
  json data = json::parse(user.userMetadata, nullptr, false);
  if (!data.is_object()) data = json::object();
  if (user.emailConfirmedAt) data["email_verified"] = true;
  return data;
}

json identityJson(const UserRecord& user) {
  json identityData = {{"sub", user.id},
                       {"email", user.email},
                       {"email_verified", user.emailConfirmedAt.has_value()},
                       {"phone_verified", false}};
  json i = {{"identity_id", identityId(user.id)},
            {"id", user.id},
            {"user_id", user.id},
            {"identity_data", identityData},
            {"provider", "email"},
            {"created_at", formatAuthTimestamp(user.createdAt)},
            {"updated_at", formatAuthTimestamp(user.updatedAt)},
            {"email", user.email}};
  putTime(i, "last_sign_in_at", user.lastSignInAt);
  return i;
}

}  // namespace

// Optional times appear only when set, and "confirmed_at" repeats "email_confirmed_at".
json userJson(const UserRecord& user) {
  json u = {{"id", user.id},
            {"aud", "authenticated"},
            {"role", "authenticated"},
            {"email", user.email},
            {"phone", ""},
            {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
            {"user_metadata", metadataOf(user)},
            {"identities", json::array({identityJson(user)})},
            {"created_at", formatAuthTimestamp(user.createdAt)},
            {"updated_at", formatAuthTimestamp(user.updatedAt)},
            {"is_anonymous", false}};
  putTime(u, "email_confirmed_at", user.emailConfirmedAt);
  putTime(u, "confirmed_at", user.emailConfirmedAt);
  putTime(u, "confirmation_sent_at", user.confirmationSentAt);
  putTime(u, "last_sign_in_at", user.lastSignInAt);
  return u;
}

// Built like userJson's output for a new unconfirmed user: a fresh random id, all three times set
// to now, and an empty identities list.
json decoyUserJson(const std::string& email) {
  UserRecord decoy;
  decoy.id = randomUuid();
  decoy.email = email;
  decoy.createdAt = decoy.updatedAt = nowMicros();
  decoy.confirmationSentAt = decoy.createdAt;
  json u = userJson(decoy);
  u["identities"] = json::array();
  return u;
}

// The token's "exp" and the answer's "expires_at" are both nowSeconds + kAccessTokenSeconds, and
// "expires_in" is that same span, so the client and the token agree. The refresh token and session
// id come from `issued` unchanged.
json sessionJson(const UserRecord& user, const IssuedSession& issued, const std::string& jwtSecret,
                 int64_t nowSeconds) {
  const int64_t expiresAt = nowSeconds + kAccessTokenSeconds;
  const json claims = {{"iss", "quill-marke-server"},
                       {"sub", user.id},
                       {"aud", "authenticated"},
                       {"exp", expiresAt},
                       {"iat", nowSeconds},
                       {"email", user.email},
                       {"phone", ""},
                       {"app_metadata", {{"provider", "email"}, {"providers", {"email"}}}},
                       {"user_metadata", metadataOf(user)},
                       {"role", "authenticated"},
                       {"aal", "aal1"},
                       {"amr", json::array({{{"method", "password"}, {"timestamp", nowSeconds}}})},
                       {"session_id", issued.sessionId},
                       {"is_anonymous", false}};
  // The access token is signed with jwtSecret over the claims above. The user object is rebuilt by
  // userJson rather than taken from the claims.
  return {{"access_token", signJwt(claims, jwtSecret)}, {"token_type", "bearer"},
          {"expires_in", kAccessTokenSeconds},          {"expires_at", expiresAt},
          {"refresh_token", issued.refreshToken},       {"user", userJson(user)}};
}

}  // namespace quill::server
