// TemplateStore owns the signed-in user's project templates (own records on the shared
// record-store body: local write and queue entry in one transaction, sent when online, pulls
// that never overwrite an unsynced template), the catalogue of the templates others publish
// (public ones and the official set the backend holds: read-only here, kept locally so they
// show offline; "templateCatalogue.changed"), and applying a template: its folders, tasks and
// notes, their filings and the use record are written in ONE local transaction with their queue
// entries (nothing half-created), then sent; the backend counts the use once the use record
// reached it (in that same write). Publishes "templates.changed". Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <optional>
#include <string>

#include "stores/list_state.h"
#include "stores/record_store.h"

namespace quill {

class FolderStore;

class TemplateStore : public RecordStore {
 public:
  static constexpr const char* kTable = "project_templates";
  static constexpr const char* kUsageTable = "template_usage";

  TemplateStore(StoreContext context, FolderStore& folders);

  json catalogueState() const { return catalogue_.snapshot(); }
  void reloadLocal() override;
  // Its templates and their use records (sent before the templates are pulled again).
  bool ownsType(const std::string& type) const override {
    return RecordStore::ownsType(type) || type == "template_usage";
  }

  // The own templates and the catalogue from the local tables at once, then (online) both
  // pulled from the backend.
  boost::asio::awaitable<void> fetchTemplates();
  // A new own template from the checked input; the stored record.
  boost::asio::awaitable<Result<json>> addTemplate(json input);
  // Changes an own template ("Template not found" for any other).
  boost::asio::awaitable<Result<json>> updateTemplate(std::string id, json changes);
  boost::asio::awaitable<Result<void>> deleteTemplate(std::string id);
  // A private copy named "<name> (Copy)" of an own or catalogue template.
  boost::asio::awaitable<Result<json>> duplicateTemplate(std::string id);
  // The export document of an own or catalogue template.
  Result<std::string> exportTemplate(const std::string& id);
  // A new own template from an export document (only its known fields, checked).
  boost::asio::awaitable<Result<json>> importTemplate(std::string text);
  // Creates the template's folders under `folderId` (top level when empty) and its tasks and
  // notes filed in `folderId`, with the use record, in one local transaction; then sends them.
  // {folders, taskCount, noteCount}.
  boost::asio::awaitable<Result<json>> applyTemplate(std::string id, std::string folderId);

  // Called after an apply committed (the wiring reloads the folder, task and note lists and
  // starts a synchronisation).
  void onApplied(std::function<void()> applied) { applied_ = std::move(applied); }

 private:
  // An own or catalogue template, not deleted, or "Template not found".
  Result<json> readableTemplate(const std::string& id);
  void showCatalogue();
  boost::asio::awaitable<void> pullCatalogue();

  FolderStore& folders_;
  ListState catalogue_;
  std::function<void()> applied_;
};

}  // namespace quill
