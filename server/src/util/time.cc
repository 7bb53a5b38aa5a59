// Timestamp rendering and parsing for the server (see time.h), on the shared ISO 8601 code
// (quill/common/time.h) with microseconds kept.
#include "util/time.h"

#include <chrono>

#include "quill/common/time.h"

namespace quill::server {
namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;

// Read as PostgreSQL reads timestamptz: ":60" rolls into the next minute, the fraction follows
// a "." only.
constexpr common::TimestampSyntax kClientSyntax{.leapSecond = true, .decimalComma = false};

}  // namespace

int64_t nowMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t nowSeconds() { return nowMicros() / kMicrosPerSecond; }

std::string formatTableTimestamp(int64_t micros) {
  return common::formatTimestamp(micros, 6, "+00:00");
}

std::string formatAuthTimestamp(int64_t micros) { return common::formatTimestamp(micros, 6, "Z"); }

std::optional<int64_t> parseTimestamp(std::string_view text) {
  const auto parsed = common::parseTimestamp(text, kClientSyntax);
  if (!parsed) return std::nullopt;
  return parsed->epochMicros;
}

}  // namespace quill::server
