// TemplateFavoriteStore operations (see template_favorite_store.h). Event loop only.
#include "templates/template_favorite_store.h"

#include "stores/record_helpers.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Builds the store's spec: rows come from the backend through plainRecordFromBackend, there is no
// query hook, and versioned is switched off after construction because a favourite is only ever
// added or removed.
RecordStoreSpec favoriteSpec() {
  RecordStoreSpec spec{"templateFavorites",
                       "template_favorite",
                       TemplateFavoriteStore::kTable,
                       TemplateFavoriteStore::kTable,
                       "Favorite not found",
                       plainRecordFromBackend,
                       {}};
  spec.versioned = false;
  return spec;
}

}  // namespace

TemplateFavoriteStore::TemplateFavoriteStore(StoreContext context)
    : RecordStore(std::move(context), favoriteSpec()) {}

// Looks through the user's own records for a live favourite of templateId. The first match is
// hard-deleted and the call answers {favorited: false}. With no match, a new record is created and
// the call answers {favorited: true}. So two toggles in a row end where they started.
asio::awaitable<Result<json>> TemplateFavoriteStore::toggleFavorite(std::string templateId) {
  const std::string user = currentUser();
  if (user.empty()) co_return tl::unexpected(failWith(notAuthenticated()));
  if (templateId.empty()) co_return fail(ErrorCode::kInvalidArgs, "templateId is required");
  auto mine = ownRecords();
  if (!mine) co_return tl::unexpected(failWith(mine.error()));
  for (const auto& favorite : *mine) {
    // A soft-deleted favourite of the same template does not count, so it never stops a new
    // favourite from being created.
    if (textOf(favorite, "template_id") != templateId || isDeleted(favorite)) continue;
    // The record is removed outright, and the loop returns at the first match.
    auto removed = co_await hardDelete(idOf(favorite));
    if (!removed) co_return tl::unexpected(removed.error());
    co_return json({{"favorited", false}});
  }
  // synced false marks the record as not yet on the backend; created_at comes from the context
  // clock.
  json favorite = {{"id", newUuid()},
                   {"user_id", user},
                   {"template_id", templateId},
                   {"created_at", ctx_.clock.isoNow()},
                   {"synced", false}};
  auto created = co_await createRecord(std::move(favorite));
  if (!created) co_return tl::unexpected(created.error());
  co_return json({{"favorited", true}});
}

}  // namespace quill
