// TemplateStore operations (see template_store.h). Event loop only.
#include "templates/template_store.h"

#include <iostream>
#include <map>

#include "backend/auth_client.h"
#include "backend/backend_client.h"
#include "backend/postgrest_query.h"
#include "folders/folder_store.h"
#include "quill/local_db.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"
#include "sync/replay_engine.h"
#include "templates/template_rules.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Shared by the spec and readableTemplate, so both report a missing template with the same text.
const char* const kNotFound = "Template not found";

// Own templates are mapped with templateFromBackend, and the query hook orders the pull by
// created_at.
RecordStoreSpec templateSpec() {
  return {"templates",
          "project_template",
          TemplateStore::kTable,
          TemplateStore::kTable,
          kNotFound,
          templateFromBackend,
          [](PostgrestQuery& query) {
            query.order("created_at", OrderOptions{false, {}});
          }};
}

}  // namespace

TemplateStore::TemplateStore(StoreContext context, FolderStore& folders)
    : RecordStore(std::move(context), templateSpec()),
      folders_(folders),
      catalogue_(ctx_.events, "templateCatalogue.changed", "templates") {
  // A use record reached the backend, which counts it in the same write: the template shows
  // one use more (a pull made before the replay showed the count without it).
  ReplayPolicy usage;
  usage.entityType = "template_usage";
  usage.table = kUsageTable;
  usage.deletion = DeletionKind::kHard;
  // Marks the local use row as synced, then adds one to the stored template's usage_count only
  // when that template is itself synced, so a template with unsent local changes is left as it is.
  // The results of both writes are ignored.
  usage.onReplayed = [this](const QueueEntry& entry, const json&) {
    (void)ctx_.db.update(kUsageTable, json(entry.entityId), {{"synced", true}});
    const std::string used = textOf(entry.data, "template_id");
    auto stored = ctx_.db.get(kTable, used);
    if (stored && *stored && isSynced(**stored)) {
      (void)ctx_.db.update(kTable, json(used),
                           {{"usage_count", integerOf(**stored, "usage_count") + 1}});
    }
  };
  // One reload per replayed batch, not one per use record.
  usage.afterBatch = [this] { reloadLocal(); };
  ctx_.engine.registerPolicy(std::move(usage));
}

// Reloading the own list also republishes the catalogue, so both lists are published together.
void TemplateStore::reloadLocal() {
  RecordStore::reloadLocal();
  showCatalogue();
}

// Reads the catalogue from the local table: rows marked from_catalogue that belong to another user
// and are not deleted. When signed out it publishes an empty list, so no rows from a previous user
// are shown.
void TemplateStore::showCatalogue() {
  const std::string user = currentUser();
  std::vector<json> shown;
  if (!user.empty()) {
    auto rows = ctx_.db.all(kTable);
    if (rows) {
      for (auto& row : *rows) {
        if (flagOf(row, "from_catalogue") && textOf(row, "user_id") != user && !isDeleted(row)) {
          shown.push_back(std::move(row));
        }
      }
    }
  }
  catalogue_.setRecords(std::move(shown));
  catalogue_.publish();
}

asio::awaitable<void> TemplateStore::fetchTemplates() {
  // The local catalogue is shown before any network wait. Own templates are then merged, and the
  // catalogue is pulled after them.
  showCatalogue();
  co_await fetchAndMerge();
  co_await pullCatalogue();
}

// The public and official templates of others replace the local catalogue: one no longer
// published is removed, the others written as they came.
asio::awaitable<void> TemplateStore::pullCatalogue() {
  const std::string user = currentUser();
  // When offline or signed out, the catalogue keeps its local rows and loading is never set.
  if (user.empty() || !ctx_.backend.isOnline()) co_return;
  catalogue_.setLoading(true);
  catalogue_.publish();
  std::map<std::string, json> published;
  bool complete = true;
  // Two queries, one for public and one for predefined. A template that is both arrives twice, and
  // the map keeps one entry per id.
  for (const char* flag : {"is_public", "is_predefined"}) {
    PostgrestQuery query = ctx_.backend.from(kTable);
    query.select("*").eq(flag, true).is("deleted_at", nullptr);
    const BackendResult rows = co_await query.execute();
    // Any failed query stops the pull, and an incomplete result never replaces the local
    // catalogue, because rows missing from a partial set would be taken as unpublished and
    // removed.
    if (rows.error || !rows.data.is_array()) {
      complete = false;
      break;
    }
    for (const auto& row : rows.data) {
      // The user's own published templates are skipped because they are already in the own list.
      if (textOf(row, "user_id") == user) continue;
      json record = templateFromBackend(row);
      record["from_catalogue"] = true;
      const std::string id = idOf(record);  // read before the move: `=` runs its right side first
      published[id] = std::move(record);
    }
  }
  // The user is read again after the awaits. If someone else signed in meanwhile, the result of
  // this pull is not stored.
  if (complete && currentUser() == user) {
    auto local = ctx_.db.all(kTable);
    std::vector<json> stale, fresh;
    if (local) {
      for (const auto& row : *local) {
        // Only rows marked from_catalogue can be removed here, so own templates are never touched.
        if (flagOf(row, "from_catalogue") && !published.count(idOf(row)))
          stale.push_back(row["id"]);
      }
    }
    for (auto& [id, record] : published) fresh.push_back(std::move(record));
    // The removal and the writes run in one transaction.
    auto written = ctx_.db.transaction([&]() -> Result<void> {
      if (auto removed = ctx_.db.bulkRemove(kTable, stale); !removed) return removed;
      return ctx_.db.bulkPut(kTable, fresh);
    });
    if (!written)
      std::cerr << "[Templates] catalogue not stored: " << written.error().message << '\n';
  }
  // Loading is cleared and the list republished whether or not the write succeeded.
  catalogue_.setLoading(false);
  showCatalogue();
}

asio::awaitable<Result<json>> TemplateStore::addTemplate(json input) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto checked = checkedTemplateInput(input, true);
  if (!checked) co_return tl::unexpected(failWith(checked.error()));
  co_return co_await createRecord(newTemplateRecord(*checked, user, ctx_.clock));
}

asio::awaitable<Result<json>> TemplateStore::updateTemplate(std::string id, json changes) {
  // requireRecord runs before the sign-in check. The changes are checked without requireName, so
  // only the fields given are changed.
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  if (currentUser().empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto checked = checkedTemplateInput(changes, false);
  if (!checked) co_return tl::unexpected(failWith(checked.error()));
  co_return co_await changeRecord(stampChange(*local, *checked, ctx_.clock));
}

asio::awaitable<Result<void>> TemplateStore::deleteTemplate(std::string id) {
  auto local = requireRecord(id);
  if (!local) co_return tl::unexpected(failWith(local.error()));
  // A soft deletion stamps only updated_at, and the audit entry records the delete of id.
  std::vector<std::string> stamped{"updated_at"};
  QueuedChange audit = audited("delete", id, nullptr, nullptr);
  co_return co_await softDelete(id, std::move(stamped), std::move(audit));
}

// The own record comes first. A soft-deleted own record falls through to the in-memory catalogue
// list, so a catalogue template is found only after showCatalogue has loaded it.
Result<json> TemplateStore::readableTemplate(const std::string& id) {
  auto own = ownRecord(id);
  if (!own) return tl::unexpected(own.error());
  if (*own && !isDeleted(**own)) return **own;
  if (const json* listed = catalogue_.find(id)) return *listed;
  return fail(ErrorCode::kNotFound, kNotFound);
}

asio::awaitable<Result<json>> TemplateStore::duplicateTemplate(std::string id) {
  auto original = readableTemplate(id);
  if (!original) co_return tl::unexpected(failWith(original.error()));
  // Goes through addTemplate, so the copy needs a signed-in user and is checked again.
  co_return co_await addTemplate(duplicatedTemplate(*original));
}

Result<std::string> TemplateStore::exportTemplate(const std::string& id) {
  auto record = readableTemplate(id);
  if (!record) return tl::unexpected(record.error());
  return exportedTemplate(*record);
}

asio::awaitable<Result<json>> TemplateStore::importTemplate(std::string text) {
  auto input = importedTemplate(text);
  if (!input) co_return tl::unexpected(failWith(input.error()));
  co_return co_await addTemplate(std::move(*input));
}

asio::awaitable<Result<json>> TemplateStore::applyTemplate(std::string id, std::string folderId) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  auto chosen = readableTemplate(id);
  if (!chosen) co_return tl::unexpected(failWith(chosen.error()));
  // The target folder must exist locally, not be deleted and belong to the user; each failure
  // gives the same "Folder not found".
  if (!folderId.empty()) {
    auto folder = ctx_.db.get(FolderStore::kTable, folderId);
    if (!folder) co_return tl::unexpected(failWith(folder.error()));
    if (!*folder || isDeleted(**folder) || textOf(**folder, "user_id") != user) {
      co_return tl::unexpected(failWith({ErrorCode::kNotFound, "Folder not found"}));
    }
  }
  TemplatePlan plan = planTemplate(*chosen, folderId, user, ctx_.clock);
  json use = stampNew({{"template_id", id},
                       {"folder_id", folderId.empty() ? json() : json(folderId)},
                       {"used_at", ctx_.clock.isoNow()},
                       {"ai_generated", false},
                       {"generation_prompt", nullptr},
                       {"generation_metadata", json::object()}},
                      user, ctx_.clock);
  // The use record keeps its id, user and used_at; stampNew's created_at, updated_at and version
  // are removed.
  for (const char* stamp : {"created_at", "updated_at", "version"}) use.erase(stamp);

  // Changes are queued as folders, then tasks, then notes, then all filings, then the use record,
  // so each filing comes after the task or note it files and the use record comes last.
  std::vector<QueuedChange> changes, filings;
  for (const auto& folder : plan.folders)
    changes.push_back({"folder", idOf(folder), "create", folder, user});
  for (const auto& task : plan.tasks) {
    changes.push_back({"task", idOf(task), "create", task, user});
    if (!folderId.empty()) filings.push_back(folders_.taskFiling(idOf(task), folderId));
  }
  for (const auto& note : plan.notes) {
    changes.push_back({"note", idOf(note), "create", note, user});
    if (!folderId.empty()) filings.push_back(folders_.noteFiling(idOf(note), folderId));
  }
  changes.insert(changes.end(), filings.begin(), filings.end());
  changes.push_back({"template_usage", idOf(use), "create", use, user});

  // The folder, task and note inserts, the filings and the use record all run in the callback
  // given to writeLocalAndQueueAll together with the queued changes. The first failing write
  // returns its error.
  auto committed = ctx_.queue.writeLocalAndQueueAll(
      [&]() -> Result<void> {
        for (const auto& [table, records] : {std::pair{FolderStore::kTable, &plan.folders},
                                             {"tasks", &plan.tasks},
                                             {"notes", &plan.notes}}) {
          if (auto added = ctx_.db.bulkAdd(table, *records); !added) {
            return tl::unexpected(added.error());
          }
        }
        if (auto filed = folders_.writeFilings(filings); !filed) return filed;
        if (auto used = ctx_.db.add(kUsageTable, use); !used) return tl::unexpected(used.error());
        return Result<void>{};
      },
      changes);
  if (!committed) co_return tl::unexpected(failWith(committed.error()));
  // After the commit, the own list and the catalogue reload, then the applied_ hook lets the
  // wiring refresh the other lists.
  reloadLocal();
  if (applied_) applied_();
  json folders = json::array();
  for (const auto& folder : plan.folders) folders.push_back(folder);
  // Example: a template with two folders, five tasks and no notes answers {folders: [two records],
  // taskCount: 5, noteCount: 0}.
  json outcome = {{"folders", std::move(folders)},
                  {"taskCount", plan.tasks.size()},
                  {"noteCount", plan.notes.size()}};
  co_return outcome;
}

}  // namespace quill
