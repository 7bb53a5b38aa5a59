// Conversions shared by the storage engines between SqlValue cells and the account records
// (nullable integers, text cells, the auth_users column list and row layout). Pure functions;
// any thread.
#pragma once

#include <optional>
#include <string>

#include "db/storage.h"

namespace quill::server {

inline std::optional<int64_t> optionalInt(const SqlValue& v) {
  if (const auto* n = std::get_if<int64_t>(&v)) return *n;
  return std::nullopt;
}

inline SqlValue fromOptional(const std::optional<int64_t>& v) {
  return v ? SqlValue{*v} : SqlValue{std::monostate{}};
}

inline std::string text(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// Columns of auth_users in the order userFromRow reads them.
inline constexpr const char* kUserColumns =
    "id, email, password_hash, email_confirmed_at, confirmation_sent_at, last_sign_in_at, "
    "confirmation_token_hash, user_metadata, created_at, updated_at";

inline UserRecord userFromRow(const Row& r) {
  return UserRecord{text(r[0]),
                    text(r[1]),
                    text(r[2]),
                    optionalInt(r[3]),
                    optionalInt(r[4]),
                    optionalInt(r[5]),
                    text(r[6]),
                    text(r[7]),
                    optionalInt(r[8]).value_or(0),
                    optionalInt(r[9]).value_or(0)};
}

}  // namespace quill::server
