// Timestamps of the server: the clock in microseconds since the Unix epoch, the two renderings
// clients expect (auth "…Z", tables "…+00:00") and a parser for the ISO 8601 forms clients send.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quill::server {

int64_t nowMicros();
int64_t nowSeconds();

// "2026-01-02T10:11:12.123456+00:00": PostgreSQL's JSON rendering of timestamptz.
std::string formatTableTimestamp(int64_t micros);
// "2026-01-02T10:11:12.123456Z": the auth service's rendering.
std::string formatAuthTimestamp(int64_t micros);
// Accepts "YYYY-MM-DD", "YYYY-MM-DD[T ]HH:MM[:SS[.fraction]]" with an optional "Z" or ±HH[:MM]
// offset (none means UTC); ":60" seconds roll into the next minute and the fraction follows a "."
// only, as PostgreSQL reads them. Returns microseconds since the epoch, or nothing for other text.
std::optional<int64_t> parseTimestamp(std::string_view text);

}  // namespace quill::server
