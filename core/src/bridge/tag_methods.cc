// Bridge methods tags.*: tags and the tagging of notes and tasks. Event loop only.
#include "bridge/bridge_methods.h"
#include "tags/tag_rules.h"
#include "tags/tag_store.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Collects the string elements of the JSON array in their order and silently skips numbers, nulls,
// objects and other non-string elements. For example, ["a", 3, "b"] gives {"a", "b"}, and an empty
// array gives an empty list.
std::vector<std::string> textList(const json& values) {
  std::vector<std::string> texts;
  for (const auto& value : values) {
    if (value.is_string()) texts.push_back(value.get<std::string>());
  }
  return texts;
}

}  // namespace

void registerTagMethods(MethodTable& table, TagStore& tags) {
  // Each factory builds a fresh required string ArgSpec on every call, so the same argument can be
  // listed in several bind calls below.
  const auto id = [] { return arg("id", ArgType::kString); };
  const auto tagId = [] { return arg("tagId", ArgType::kString); };
  const auto noteId = [] { return arg("noteId", ArgType::kString); };
  const auto taskId = [] { return arg("taskId", ArgType::kString); };
  // Every handler captures the TagStore by reference, so the store must outlive the method table.
  table.bind("tags.getState", "The tags and tag maps {tags, loading, error, noteTags, taskTags}",
             {}, [&tags](Args) -> asio::awaitable<Result<json>> { co_return tags.state(); });
  table.bind("tags.fetchTags", "Loads tags and tag links from the local database", {},
             [&tags](Args) -> asio::awaitable<Result<json>> {
               // The handler waits for the whole load and then replies null. The loaded tags are
               // read afterwards through tags.getState.
               co_await tags.fetchTags();
               co_return json();
             });
  table.bind("tags.addTag",
             "Creates a tag {name, description?, color?, icon?, is_favorite?}; its id",
             {arg("tag", ArgType::kObject)}, [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.addTag(a.value("tag")));
             });
  table.bind("tags.updateTag", "Changes a tag", {id(), arg("changes", ArgType::kObject)},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.updateTag(a.text("id"), a.value("changes")));
             });
  table.bind("tags.deleteTag", "Deletes a tag and removes it from every note and task", {id()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.deleteTag(a.text("id")));
             });
  table.bind("tags.toggleFavorite", "Flips a tag's favourite flag", {id()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.toggleFavorite(a.text("id")));
             });
  table.bind("tags.addNoteTag", "Tags a note", {noteId(), tagId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.addNoteTag(a.text("noteId"), a.text("tagId")));
             });
  table.bind("tags.addTaskTag", "Tags a task", {taskId(), tagId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return valueOf(co_await tags.addTaskTag(a.text("taskId"), a.text("tagId")));
             });
  // Unlike the add methods, the untag methods never pass the store's outcome back to the caller.
  table.bind("tags.removeNoteTag", "Untags a note (failures set error only)", {noteId(), tagId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               // Whatever removeNoteTag yields is discarded and the reply is always null. A failed
               // untag therefore shows only in the store's state.
               co_await tags.removeNoteTag(a.text("noteId"), a.text("tagId"));
               co_return json();
             });
  table.bind("tags.removeTaskTag", "Untags a task (failures set error only)", {taskId(), tagId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_await tags.removeTaskTag(a.text("taskId"), a.text("tagId"));
               co_return json();
             });
  table.bind(
      "tags.setNoteTags", "Makes a note's tags exactly this list",
      {noteId(), arg("tagIds", ArgType::kArray)}, [&tags](Args a) -> asio::awaitable<Result<json>> {
        // The list is filtered through textList, so ["t1", 5] makes the note's tags exactly
        // {"t1"}. An empty array hands the store an empty list.
        co_return valueOf(co_await tags.setNoteTags(a.text("noteId"), textList(a.value("tagIds"))));
      });
  table.bind(
      "tags.setTaskTags", "Makes a task's tags exactly this list",
      {taskId(), arg("tagIds", ArgType::kArray)}, [&tags](Args a) -> asio::awaitable<Result<json>> {
        co_return valueOf(co_await tags.setTaskTags(a.text("taskId"), textList(a.value("tagIds"))));
      });
  table.bind("tags.getOrCreateTag", "The id of the tag with this name, created when missing",
             {arg("name", ArgType::kString),
              optionalArg("color", ArgType::kString, kDefaultTagColor)},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               // The color is always present: when the caller omits it, the binding's default
               // kDefaultTagColor is used.
               co_return valueOf(co_await tags.getOrCreateTag(a.text("name"), a.text("color")));
             });
  table.bind("tags.getNoteTags", "The tag ids of a note", {noteId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               // This is a synchronous read of the store; the reply is whatever getNoteTags
               // returns.
               co_return tags.getNoteTags(a.text("noteId"));
             });
  table.bind("tags.getTaskTags", "The tag ids of a task", {taskId()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return tags.getTaskTags(a.text("taskId"));
             });
  table.bind("tags.getTagById", "One tag, or null", {id()},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return tags.getTagById(a.text("id"));
             });
  table.bind("tags.getTagByName", "The tag with this name ignoring case, or null",
             {arg("name", ArgType::kString)}, [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return tags.getTagByName(a.text("name"));
             });
  table.bind("tags.getFavoriteTags", "Favourite tags", {},
             [&tags](Args) -> asio::awaitable<Result<json>> { co_return tags.getFavoriteTags(); });
  table.bind("tags.getPopularTags", "Most used tags first",
             {optionalArg("limit", ArgType::kInteger, 10)},
             [&tags](Args a) -> asio::awaitable<Result<json>> {
               // A negative limit is raised to 0 before the cast, because casting -1 to size_t
               // would wrap to a huge count. An omitted limit is 10.
               co_return tags.getPopularTags(
                   static_cast<size_t>(std::max<int64_t>(0, a.integer("limit"))));
             });
  table.bind("tags.searchTags", "Tags whose name or description contains the text",
             {arg("text", ArgType::kString)}, [&tags](Args a) -> asio::awaitable<Result<json>> {
               co_return tags.searchTags(a.text("text"));
             });
}

}  // namespace quill
