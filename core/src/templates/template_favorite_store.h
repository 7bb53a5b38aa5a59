// TemplateFavoriteStore keeps which templates the signed-in user favoured (`template_favorites`,
// records without a version: a favourite is added or removed, never changed), on the shared
// record-store body, so a favourite set offline is sent later and never undone by a pull.
// Publishes "templateFavorites.changed" with the list `favorites`. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>

#include "stores/record_store.h"

namespace quill {

class TemplateFavoriteStore : public RecordStore {
 public:
  static constexpr const char* kTable = "template_favorites";

  explicit TemplateFavoriteStore(StoreContext context);

  boost::asio::awaitable<void> fetchFavorites() { co_await fetchAndMerge(); }
  // Favours the template, or removes the favourite when there is one: {favorited}.
  boost::asio::awaitable<Result<json>> toggleFavorite(std::string templateId);
};

}  // namespace quill
