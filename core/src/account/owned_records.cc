// One account's local records (see owned_records.h). Event loop only.
#include "account/owned_records.h"

#include "localdb/schema.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "sync/sync_queue.h"

namespace quill {
namespace {

// Tables whose rows belong to no account: the queue (its entries are removed as entries) and
// caches of what any account may fetch again.
bool sharedByEveryAccount(const std::string& table) {
  return table == SyncQueue::kTable || table == "ai_cache" || table == "github_metadata_cache";
}

std::string ownerField(const std::string& table) {
  return table == "shares" ? "owner_id" : "user_id";
}

}  // namespace

const std::vector<std::string>& ownedTables() {
  static const std::vector<std::string> tables = [] {
    std::vector<std::string> names;
    for (const auto& table : localdb::declaredTables()) {
      if (!sharedByEveryAccount(table.name)) names.push_back(table.name);
    }
    return names;
  }();
  return tables;
}

Result<std::vector<json>> ownedRecords(LocalDb& db, const std::string& table,
                                       const std::string& userId) {
  const std::string field = ownerField(table);
  const auto* declared = localdb::findTable(table);
  if (declared && declared->findIndex(field)) return db.where(table, field, {json(userId)});
  return db.filter(table, [&](const json& record) { return textOf(record, field) == userId; });
}

Result<void> removeOwnedRecords(LocalDb& db, const std::string& userId) {
  for (const auto& table : ownedTables()) {
    auto records = ownedRecords(db, table, userId);
    if (!records) return tl::unexpected(records.error());
    std::vector<json> keys;
    keys.reserve(records->size());
    for (const auto& record : *records) keys.push_back(record["id"]);
    if (auto removed = db.bulkRemove(table, keys); !removed) return removed;
  }
  return {};
}

}  // namespace quill
