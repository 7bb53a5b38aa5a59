// The one error vocabulary of the core and the host: an error code for programs and a message for
// people. Expected failures travel as Result<T>; the bridge turns an Error into
// {ok:false, error:{code, message}} with `code` the wire name below and `message` unchanged
// ("Note not found"). The UI's list of codes is checked against kErrorCodes by a test.
#pragma once

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include <tl/expected.hpp>

namespace quill {

enum class ErrorCode {
  kInvalidArgs,       // a bridge call's arguments are missing or of the wrong type
  kUnknownMethod,     // no such bridge method, or one the page may not call
  kForbidden,         // the caller may not do this (web edition: no session or CSRF token)
  kNotAuthenticated,  // nobody is signed in
  kNotFound,          // the record (or file) does not exist for this user
  kBackend,           // the backend answered with a refusal
  kOffline,           // the backend could not be reached
  kConflict,          // the record changed elsewhere in a way that needs the user's choice
  kDb,                // the local database failed
  kDbOpen,            // the local database file cannot be opened or read
  kDbNewer,           // the local database was written by a newer program
  kConstraint,        // a local record with this key already exists
  kBadKey,            // a local key is missing or invalid
  kBadRecord,         // a local record is not a JSON object
  kNoTable,           // the local database has no such table
  kNoIndex,           // the local table has no such index
  kSession,           // the stored session cannot be written or removed
  kUsage,             // a command-line option is wrong
  kInvalidPath,       // a bundle path is malformed
  kCorruptPack,       // the embedded UI bundle is damaged
  kCompress,          // compressing the UI bundle failed
  kInternal,          // an unexpected failure (a bug)
  kUpdate,            // a self-update step failed (feed, download, signature, install)
};

// Wire names, in the order of ErrorCode.
inline constexpr std::array<std::string_view, 23> kErrorCodes = {
    "invalid_args", "unknown_method", "forbidden", "not_authenticated", "not_found", "backend",
    "offline",      "conflict",       "db",        "db_open",           "db_newer",  "constraint",
    "bad_key",      "bad_record",     "no_table",  "no_index",          "session",   "usage",
    "invalid_path", "corrupt_pack",   "compress",  "internal",          "update"};

inline std::string_view codeName(ErrorCode code) { return kErrorCodes[static_cast<size_t>(code)]; }

inline std::ostream& operator<<(std::ostream& out, ErrorCode code) { return out << codeName(code); }

struct Error {
  ErrorCode code = ErrorCode::kInternal;
  std::string message;  // the text shown to the user or raised to the caller
};

template <class T>
using Result = tl::expected<T, Error>;

inline tl::unexpected<Error> fail(ErrorCode code, std::string message) {
  return tl::unexpected<Error>(Error{code, std::move(message)});
}

}  // namespace quill
