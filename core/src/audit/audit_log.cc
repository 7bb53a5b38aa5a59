// Audit entries for the queue (see audit_log.h). Any thread.
#include "audit/audit_log.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cctype>

#include "quill/common/encoding.h"
#include "stores/record_helpers.h"

namespace quill {
namespace {

// The key is taken by value so it can be lowercased in place. The match is exact after
// lowercasing, so "Token" is masked but "access_token" or "tokens" are not.
bool isSensitiveKey(std::string key) {
  std::transform(key.begin(), key.end(), key.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* word : {"password", "api_key", "secret", "token", "credit_card"}) {
    if (key == word) return true;
  }
  return false;
}

bool isBodyKey(const std::string& key) { return key == "content" || key == "content_blocks"; }

// A string body is hashed as its raw text, and anything else, such as content_blocks, as its
// compact JSON dump. "lait, œufs" gives length 11, because œ takes two UTF-8 bytes. The digest is
// 64 hex characters.
json digestOf(const json& body) {
  std::string text = body.is_string() ? body.get<std::string>() : body.dump();
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest;
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(text.data()),
                     text.size());
  const std::string_view bytes(reinterpret_cast<const char*>(digest.data()), digest.size());
  return {{"length", text.size()}, {"sha256", common::hexEncode(bytes)}};
}

// A sensitive key's whole value is replaced, even an object or an array, so nothing below it is
// walked. Scalars come back unchanged.
json maskDeep(const json& value) {
  if (value.is_array()) {
    json out = json::array();
    for (const auto& item : value) out.push_back(maskDeep(item));
    return out;
  }
  if (!value.is_object()) return value;
  json out = json::object();
  for (const auto& [key, item] : value.items()) {
    if (isSensitiveKey(key)) {
      out[key] = "[REDACTED]";
    } else {
      out[key] = maskDeep(item);
    }
  }
  return out;
}

}  // namespace

// Bodies become digests only among the top-level keys, after the deep masking. A null body stays
// null. A non-object input is only deep-masked.
json maskAuditValues(const json& values) {
  if (!values.is_object()) return maskDeep(values);
  json masked = maskDeep(values);
  for (const auto& [key, item] : values.items()) {
    if (isBodyKey(key) && !item.is_null()) masked[key] = digestOf(item);
  }
  return masked;
}

// Values are compared by their JSON dump, so a nested change lists its top-level key once. A
// non-object on either side yields an empty list.
json changedFields(const json& older, const json& newer) {
  json fields = json::array();
  if (!older.is_object() || !newer.is_object()) return fields;
  for (const auto& [key, value] : newer.items()) {
    if (!older.contains(key) || older[key].dump() != value.dump()) fields.push_back(key);
  }
  for (const auto& [key, value] : older.items()) {
    if (!newer.contains(key)) fields.push_back(key);
  }
  return fields;
}

// The row's id doubles as the queue entry's entity id, and the operation is always "create".
// changed_fields is set only when both old and new values exist, so a creation or a deletion has
// none. Metadata that is not an object becomes {}.
QueuedChange auditEntry(const AuditChange& change, const std::string& userId,
                        const std::string& userAgent, const Clock& clock) {
  json row = {{"id", newUuid()},
              {"user_id", userId},
              {"action", change.action},
              {"entity_type", change.entityType},
              {"entity_id", change.entityId},
              {"ip_address", nullptr},
              {"user_agent", userAgent},
              {"metadata", change.metadata.is_object() ? change.metadata : json::object()},
              {"created_at", clock.isoNow()}};
  if (!change.oldValues.is_null()) row["old_values"] = maskAuditValues(change.oldValues);
  if (!change.newValues.is_null()) row["new_values"] = maskAuditValues(change.newValues);
  if (!change.oldValues.is_null() && !change.newValues.is_null()) {
    row["changed_fields"] = changedFields(change.oldValues, change.newValues);
  }
  return QueuedChange{"audit_log", row["id"], "create", row, userId};
}

// Replay upserts the queued row unchanged into audit_logs. A failure raises no toast. The display
// name reads "journal note <id>".
ReplayPolicy auditReplayPolicy() {
  ReplayPolicy policy;
  policy.entityType = "audit_log";
  policy.table = "audit_logs";
  policy.upsertRow = [](const QueueEntry& entry) { return entry.data; };
  policy.toastOnFailure = false;
  policy.displayName = [](const QueueEntry& entry) {
    return "journal " + textOf(entry.data, "entity_type") + " " + textOf(entry.data, "entity_id");
  };
  return policy;
}

}  // namespace quill
