// TagStore owns the signed-in user's tags and the tag links `note_tags` and `task_tags`, on the
// shared record-store body: changes are queued with their local write and sent by the replay
// engine, tags are pulled from the backend like other records (a tag made on another device
// appears), and deleting a tag unlinks it everywhere. Publishes "tags.changed" with the tags
// and the maps `noteTags` and `taskTags` (note or task id -> tag ids). Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <string>
#include <vector>

#include "stores/link_table.h"
#include "stores/record_store.h"

namespace quill {

class TagStore : public RecordStore {
 public:
  static constexpr const char* kTable = "tags";

  explicit TagStore(StoreContext context);

  // Loads the tags and both link tables from the local database and publishes them.
  boost::asio::awaitable<void> fetchTags();
  // Creates a tag from {name, description, color, icon, is_favorite}; the new id.
  boost::asio::awaitable<Result<std::string>> addTag(json input);
  // "Tag not found" for an unknown id.
  boost::asio::awaitable<Result<void>> updateTag(std::string id, json changes);
  boost::asio::awaitable<Result<void>> deleteTag(std::string id);
  boost::asio::awaitable<Result<void>> toggleFavorite(std::string id);
  boost::asio::awaitable<Result<void>> addNoteTag(std::string noteId, std::string tagId);
  boost::asio::awaitable<Result<void>> addTaskTag(std::string taskId, std::string tagId);
  // Unlinks; a failure sets `error` and is not raised.
  boost::asio::awaitable<void> removeNoteTag(std::string noteId, std::string tagId);
  boost::asio::awaitable<void> removeTaskTag(std::string taskId, std::string tagId);
  // Adds the new ids in the order given, then removes those no longer listed; an unchanged
  // list changes nothing.
  boost::asio::awaitable<Result<void>> setNoteTags(std::string noteId,
                                                   std::vector<std::string> ids);
  boost::asio::awaitable<Result<void>> setTaskTags(std::string taskId,
                                                   std::vector<std::string> ids);
  // The id of the tag with this name (ignoring case), created with `color` when none exists.
  boost::asio::awaitable<Result<std::string>> getOrCreateTag(std::string name, std::string color);

  json getNoteTags(const std::string& noteId) const;
  json getTaskTags(const std::string& taskId) const;
  json getTagById(const std::string& id) const;
  json getTagByName(const std::string& name) const;
  json getFavoriteTags() const;
  json getPopularTags(size_t limit) const;
  json searchTags(const std::string& text) const;

 private:
  boost::asio::awaitable<Result<void>> setTags(LinkTable& links, const std::string& mapName,
                                               std::string left, std::vector<std::string> ids);

  LinkTable noteLinks_;
  LinkTable taskLinks_;
};

}  // namespace quill
