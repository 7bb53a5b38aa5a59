// Sign-in trail writes (see sign_in_trail.h).
#include "auth/sign_in_trail.h"

#include <cctype>
#include <string_view>

#include "auth/user_agent.h"
#include "rest/values.h"
#include "util/time.h"

namespace quill::server {
namespace {

constexpr size_t kLongestAddress = 45;  // an IPv6 address with an embedded IPv4 one

bool looksLikeAddress(std::string_view text) {
  if (text.empty() || text.size() > kLongestAddress) return false;
  for (unsigned char ch : text) {
    if (!std::isxdigit(ch) && ch != '.' && ch != ':') return false;
  }
  return text.find_first_of(".:") != std::string_view::npos;
}

// Strips spaces and tabs at both ends. An all-blank value becomes empty.
std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// Selects the profile row whose id equals the user id.
Predicate profileOf(const std::string& userId) {
  return Predicate::leaf(Condition{"id", CompareOp::Eq, {userId}});
}

// Reads the current count and writes count + 1 within the caller's transaction. A missing profile
// is left alone, and a null or non-integer count starts from 0.
void countFailure(Transaction& tx, const std::string& userId, int64_t now) {
  const TableDef& profiles = *findTable("profiles");
  const auto rows = tx.select(profiles, RowQuery{profileOf(userId), {}, 1, 0});
  if (rows.empty()) return;
  const SqlValue& current = rows.front()[profiles.columnIndex("failed_login_count")];
  const auto* count = std::get_if<int64_t>(&current);
  tx.update(profiles, profileOf(userId),
            {{"failed_login_count", (count ? *count : 0) + 1},
             {"last_failed_login_at", formatTableTimestamp(now)}});
}

// Sets the counter back to 0 and the timestamp to SQL null.
void resetFailures(Transaction& tx, const std::string& userId) {
  tx.update(*findTable("profiles"), profileOf(userId),
            {{"failed_login_count", int64_t{0}}, {"last_failed_login_at", std::monostate{}}});
}

// Empty text is stored as null. An absent User-Agent gives a null user_agent, and a success gives
// a null failure_reason.
SqlValue textOrNull(const std::string& text) { return text.empty() ? SqlValue{} : SqlValue{text}; }

void insertTrailRow(Transaction& tx, const SignInAttempt& attempt, SignInOutcome outcome,
                    const SqlValue& userId, int64_t now) {
  const TableDef& trail = *findTable("login_history");
  // Device fields are filled even for an empty user agent; the tests expect the unknown values
  // then.
  const DeviceFields device = deviceFields(attempt.userAgent);
  const bool success = outcome == SignInOutcome::Success;
  // Columns not listed here, such as id, is_suspicious and mfa_verified, are filled by
  // rowWithDefaults.
  tx.insert(trail, rowWithDefaults(trail, {{"user_id", userId},
                                           {"email", attempt.email},
                                           {"status", std::string(success ? "success" : "failed")},
                                           {"failure_reason", textOrNull(failureReasonOf(outcome))},
                                           {"ip_address", textOrNull(attempt.ipAddress)},
                                           {"user_agent", textOrNull(attempt.userAgent)},
                                           {"device_name", device.deviceName},
                                           {"device_type", device.deviceType},
                                           {"browser", device.browser},
                                           {"os", device.os},
                                           {"created_at", formatTableTimestamp(now)}}));
}

}  // namespace

std::string clientAddress(const Request& request, bool trustProxy) {
  // Without a trusted proxy, X-Forwarded-For is ignored, since the client can write anything into
  // it.
  if (!trustProxy) return request.peer;
  const auto forwarded = request.headerValues("x-forwarded-for");
  if (forwarded.empty()) return request.peer;
  const std::string_view list = forwarded.back();
  const size_t comma = list.rfind(',');
  const std::string_view last =
      trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
  // A last entry that fails looksLikeAddress falls back to the peer; earlier entries are not
  // tried.
  return looksLikeAddress(last) ? std::string(last) : request.peer;
}

std::string failureReasonOf(SignInOutcome outcome) {
  switch (outcome) {
    case SignInOutcome::Success: return "";
    case SignInOutcome::WrongPassword: return "invalid_credentials";
    case SignInOutcome::EmailNotConfirmed: return "email_not_confirmed";
    case SignInOutcome::RateLimited: return "rate_limited";
  }
  // Reached only for a value outside the listed enumerators.
  return "";
}

void recordSignInAttempt(Transaction& tx, const SignInAttempt& attempt, SignInOutcome outcome) {
  // The account is looked up by the e-mail as given. An unknown address still gets a row, with a
  // null user_id.
  const auto user = tx.userByEmail(attempt.email);
  const int64_t now = nowMicros();
  // The trail row is written first, in the same transaction as any counter change.
  insertTrailRow(tx, attempt, outcome, user ? SqlValue{user->id} : SqlValue{}, now);
  if (!user) return;
  // Only WrongPassword raises the counter and Success resets it. EmailNotConfirmed and RateLimited
  // leave it as it is.
  if (outcome == SignInOutcome::WrongPassword) countFailure(tx, user->id, now);
  if (outcome == SignInOutcome::Success) resetFailures(tx, user->id);
}

}  // namespace quill::server
