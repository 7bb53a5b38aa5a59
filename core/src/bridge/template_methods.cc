// Bridge methods templates.*, templateCatalogue.* and templateFavorites.*: the user's project
// templates, the catalogue others publish, favourites, export, import and applying a template.
// Event loop only.
#include "bridge/bridge_methods.h"
#include "templates/template_favorite_store.h"
#include "templates/template_store.h"

namespace quill {
namespace asio = boost::asio;

// Both stores are captured by reference in the handlers, so they must outlive the method table.
void registerTemplateMethods(MethodTable& table, TemplateStore& templates,
                             TemplateFavoriteStore& favorites) {
  // byId is built once and copied into each binding whose only argument is the template id.
  const std::vector<ArgSpec> byId = {arg("id", ArgType::kString)};
  table.bind("templates.getState", "The user's own templates {templates, loading, error}", {},
             [&templates](Args) -> asio::awaitable<Result<json>> { co_return templates.state(); });
  table.bind("templates.fetchTemplates",
             "Own templates, the catalogue and the favourites: local at once, then pulled", {},
             [&templates, &favorites](Args) -> asio::awaitable<Result<json>> {
               // The awaits run in sequence, so favourites start loading only after the own
               // templates and the catalogue have finished.
               co_await templates.fetchTemplates();
               co_await favorites.fetchFavorites();
               co_return json();
             });
  table.bind("templates.addTemplate", "A new own template from its checked fields",
             {arg("template", ArgType::kObject)},
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               // The store's Result<json> is returned as it is, so its error passes to the caller
               // unchanged.
               co_return co_await templates.addTemplate(a.value("template"));
             });
  table.bind("templates.updateTemplate", "Changes an own template",
             {arg("id", ArgType::kString), arg("changes", ArgType::kObject)},
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await templates.updateTemplate(a.text("id"), a.value("changes"));
             });
  table.bind("templates.deleteTemplate", "Deletes an own template (soft)", byId,
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               auto deleted = co_await templates.deleteTemplate(a.text("id"));
               // On success deletion replies null rather than the deleted record.
               if (!deleted) co_return tl::unexpected(deleted.error());
               co_return json();
             });
  table.bind("templates.duplicateTemplate", "A private copy \"<name> (Copy)\" of a template", byId,
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await templates.duplicateTemplate(a.text("id"));
             });
  table.bind("templates.exportTemplate", "A template's export document (JSON text)", byId,
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               // Export runs synchronously. The document text is sent back as a JSON string value,
               // not parsed into an object.
               auto text = templates.exportTemplate(a.text("id"));
               if (!text) co_return tl::unexpected(text.error());
               co_return json(*text);
             });
  table.bind("templates.importTemplate",
             "A new own template from an export document (known fields only, checked)",
             {arg("text", ArgType::kString)},
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               // The whole export document arrives as one string argument.
               co_return co_await templates.importTemplate(a.text("text"));
             });
  table.bind("templates.applyTemplate",
             "Creates a template's folders, tasks and notes in one local transaction: {folders, "
             "taskCount, noteCount}",
             {arg("id", ArgType::kString), optionalArg("folderId", ArgType::kString)},
             [&templates](Args a) -> asio::awaitable<Result<json>> {
               // A missing folderId reaches applyTemplate as empty text.
               co_return co_await templates.applyTemplate(a.text("id"),
                                                          a.optionalText("folderId").value_or(""));
             });
  table.bind("templateCatalogue.getState",
             "Others' public and the official templates {templates, loading, error}", {},
             [&templates](Args) -> asio::awaitable<Result<json>> {
               // The catalogue state is read from the same TemplateStore as the own templates;
               // only the favourites have their own store.
               co_return templates.catalogueState();
             });
  table.bind("templateFavorites.getState",
             "The user's favourite templates {templateFavorites, loading, error}", {},
             [&favorites](Args) -> asio::awaitable<Result<json>> { co_return favorites.state(); });
  table.bind("templateFavorites.toggleFavorite", "Favours a template or removes the favourite",
             {arg("templateId", ArgType::kString)},
             [&favorites](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await favorites.toggleFavorite(a.text("templateId"));
             });
  // The three change events are only declared here with their payload shape; nothing in this
  // registration emits them.
  table.declareEvent("templates.changed",
                     "Patch of the own template list: {upsert, remove, loading, error}");
  table.declareEvent("templateCatalogue.changed",
                     "Patch of the catalogue of others' templates: {upsert, remove, loading, "
                     "error}");
  table.declareEvent("templateFavorites.changed",
                     "Patch of the favourite list: {upsert, remove, loading, error}");
}

}  // namespace quill
