// Record helpers shared by the stores (see record_helpers.h). Any thread.
#include "stores/record_helpers.h"

#include <sodium.h>

#include <array>
#include <cstdio>

#include "quill/common/time.h"
#include "quill/records.h"

namespace quill {
namespace {

std::string uuidText(std::array<unsigned char, 16> bytes, int versionNibble) {
  // Puts the version number in the high nibble of byte 6 and sets the two top bits of byte 8 to 10
  // (the RFC 4122 variant), keeping the other bits.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | (versionNibble << 4));
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
  // 32 hex digits plus 4 hyphens is 36 characters, and one more byte for the terminator makes 37.
  char text[37];
  std::snprintf(text, sizeof(text),
                "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

void ensureSodium() {
  // The function-local static runs sodium_init once per process, with initialisation that C++
  // guarantees happens once across threads. Each random or hash call goes through here first.
  static const int ready = sodium_init();
  (void)ready;
}

}  // namespace

std::string idOf(const json& record) { return textOf(record, "id"); }

std::string textOf(const json& record, std::string_view field) {
  if (!record.is_object()) return "";
  auto it = record.find(field);
  return it != record.end() && it->is_string() ? it->get<std::string>() : "";
}

bool isSynced(const json& record) {
  if (!record.is_object()) return false;
  auto it = record.find("synced");
  return it != record.end() && it->is_boolean() && it->get<bool>();
}

int64_t recordVersion(const json& record) {
  if (!record.is_object()) return 0;
  auto it = record.find("version");
  // Any JSON number is accepted here, unlike integerOf, which takes only integers.
  return it != record.end() && it->is_number() ? it->get<int64_t>() : 0;
}

bool isDeleted(const json& record) {
  if (!record.is_object()) return false;
  auto it = record.find("deleted_at");
  // A present deleted_at counts as deleted unless it is null, whatever its type.
  return it != record.end() && !it->is_null();
}

std::vector<json> visibleRecords(const std::vector<json>& records) {
  std::vector<json> visible;
  visible.reserve(records.size());
  for (const auto& record : records) {
    if (!isDeleted(record)) visible.push_back(record);
  }
  return visible;
}

std::string newUuid() {
  ensureSodium();
  std::array<unsigned char, 16> bytes;
  // The 16 random bytes then get the version 4 and variant bits.
  randombytes_buf(bytes.data(), bytes.size());
  return uuidText(bytes, 4);
}

std::string stableUuid(std::string_view space, std::string_view a, std::string_view b) {
  ensureSodium();
  // Newline separators keep the part boundaries, so ("ab", "c") and ("a", "bc") hash different
  // text. The same three parts always give the same id.
  std::string text = std::string(space) + '\n' + std::string(a) + '\n' + std::string(b);
  std::array<unsigned char, crypto_generichash_BYTES> digest;
  // crypto_generichash is libsodium's BLAKE2b. Its first 16 digest bytes become the UUID, with
  // version 5 bits stamped on.
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  std::array<unsigned char, 16> bytes;
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  return uuidText(bytes, 5);
}

json stampNew(json given, const std::string& userId, const Clock& clock) {
  // Input that is not an object is replaced by an empty object. An id is generated only when the
  // given id is missing or not text.
  json record = given.is_object() ? std::move(given) : json::object();
  if (idOf(record).empty()) record["id"] = newUuid();
  const std::string now = clock.isoNow();
  record["user_id"] = userId;
  // created_at and updated_at come from a single clock read, so they are equal.
  record["created_at"] = now;
  record["updated_at"] = now;
  record["version"] = 1;
  record["synced"] = false;
  return record;
}

json stampChange(const json& local, const json& changes, const Clock& clock) {
  json record = local;
  if (changes.is_object()) {
    for (const auto& [key, value] : changes.items()) {
      // id, user_id and created_at in changes are skipped, so an edit cannot move a record or
      // rewrite its birth.
      if (key == "id" || key == "user_id" || key == "created_at") continue;
      record[key] = value;
    }
  }
  record["updated_at"] = clock.isoNow();
  // The version counts from the local copy. A local record without a version becomes 1.
  record["version"] = recordVersion(local) + 1;
  record["synced"] = false;
  return record;
}

json plainRecordFromBackend(const json& row) {
  json record = serializeDates(row);
  // A missing or non-numeric version becomes 1, and a missing deleted_at becomes null, so
  // isDeleted and the pull rules read every backend row the same way.
  if (!record.contains("version") || !record["version"].is_number()) record["version"] = 1;
  if (!record.contains("deleted_at")) record["deleted_at"] = nullptr;
  record["synced"] = true;
  return record;
}

bool flagOf(const json& record, std::string_view field) {
  if (!record.is_object()) return false;
  auto found = record.find(field);
  return found != record.end() && found->is_boolean() && found->get<bool>();
}

int64_t integerOf(const json& record, std::string_view field, int64_t fallback) {
  if (!record.is_object()) return fallback;
  auto found = record.find(field);
  // Only JSON integers count, so 2.5 or "2" give the fallback.
  return found != record.end() && found->is_number_integer() ? found->get<int64_t>() : fallback;
}

std::optional<int64_t> instantOf(const json& record, std::string_view field) {
  std::string text = textOf(record, field);
  if (text.empty()) return std::nullopt;
  auto parsed = common::parseTimestamp(text);
  // Text that parseTimestamp rejects gives nullopt, the same as a missing field.
  if (!parsed) return std::nullopt;
  return parsed->epochMicros;
}

}  // namespace quill

namespace quill {

json rowWithTimes(const json& row, std::initializer_list<std::string_view> timeFields) {
  json record = row;
  for (std::string_view field : timeFields) {
    auto it = record.find(field);
    // Missing or non-text time fields are skipped. Text that normalizeTimestamp cannot read is
    // left as it came.
    if (it == record.end() || !it->is_string()) continue;
    if (auto canonical = normalizeTimestamp(it->get_ref<const std::string&>())) *it = *canonical;
  }
  record["synced"] = true;
  return record;
}

}  // namespace quill
