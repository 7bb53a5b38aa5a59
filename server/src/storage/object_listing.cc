// List requests, ordering and the JSON of listed and removed objects (see object_listing.h).
// Pure; any thread.
#include "storage/object_listing.h"

#include <algorithm>
#include <array>

#include "storage/header_text.h"
#include "storage/object_path.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// The accepted sort columns. sortTime reads updatedMicros for every column other than created_at,
// so last_accessed_at orders exactly like updated_at.
constexpr std::array<std::string_view, 4> kSortColumns = {"name", "created_at", "updated_at",
                                                          "last_accessed_at"};

// A non-negative integer member, its default when absent, or nothing when it is something else.
std::optional<int64_t> countMember(const json& body, const char* name, int64_t fallback) {
  // An absent or null member keeps the default, so {"limit": null} still lists 100 entries.
  if (!body.contains(name) || body[name].is_null()) return fallback;
  // Fractions such as 1.5, strings and negative numbers all make the whole request fail rather
  // than being clamped.
  if (!body[name].is_number_integer() || body[name].get<int64_t>() < 0) return std::nullopt;
  return body[name].get<int64_t>();
}

// The column is stored before it is checked, so on an error `request` is left half-changed. This
// does no harm because parseListRequest then returns only the error.
tl::expected<void, std::string> readSortBy(const json& sortBy, ListRequest& request) {
  if (sortBy.is_null()) return {};
  if (!sortBy.is_object()) return tl::unexpected<std::string>("sortBy must be an object");
  request.sortColumn = sortBy.value("column", "name");
  // Order is matched in any letter case ("DESC" works), but the column name must match exactly.
  const std::string order = lowerAscii(sortBy.value("order", "asc"));
  if (std::find(kSortColumns.begin(), kSortColumns.end(), request.sortColumn) ==
      kSortColumns.end()) {
    return tl::unexpected<std::string>(
        "sortBy.column must be one of name, created_at, updated_at, last_accessed_at");
  }
  if (order != "asc" && order != "desc")
    return tl::unexpected<std::string>("sortBy.order must be asc or desc");
  request.descending = order == "desc";
  return {};
}

// The value of the sort column in microseconds; nothing for a folder.
std::optional<int64_t> sortTime(const FolderEntry& entry, const std::string& column) {
  // Folders have no times, which is what lets comesBefore put them in a block apart from objects.
  if (!entry.object) return std::nullopt;
  return column == "created_at" ? entry.object->meta.createdMicros
                                : entry.object->meta.updatedMicros;
}

// True when `a` comes before `b` in the order asked for.
bool comesBefore(const FolderEntry& a, const FolderEntry& b, const ListRequest& request) {
  if (request.sortColumn != "name") {
    const auto ta = sortTime(a, request.sortColumn), tb = sortTime(b, request.sortColumn);
    if (ta != tb) {
      // Exactly one of the two is a folder. Ascending with `a` a folder gives !tb, which is false,
      // so the folder goes after the object; descending flips this and folders come first.
      if (!ta || !tb) return request.descending ? !ta : !tb;
      return request.descending ? *ta > *tb : *ta < *tb;
    }
    // Equal times, or two folders, fall back to ascending name order even when descending was
    // asked for.
    return a.name < b.name;
  }
  // Names compare byte by byte, so "B" sorts before "a".
  return request.descending ? a.name > b.name : a.name < b.name;
}

json timestamp(int64_t micros) { return formatAuthTimestamp(micros); }

// The size is reported twice, as size and as contentLength, and httpStatusCode is always 200 for a
// listed object.
json metadataJson(const ObjectInfo& object) {
  return {{"eTag", object.meta.etag},
          {"size", object.size},
          {"mimetype", object.meta.contentType},
          {"cacheControl", object.meta.cacheControl},
          {"lastModified", timestamp(object.meta.updatedMicros)},
          {"contentLength", object.size},
          {"httpStatusCode", 200}};
}

}  // namespace

tl::expected<ListRequest, std::string> parseListRequest(std::string_view body) {
  // An empty body is read as {}, so every member takes its default. With exceptions off, malformed
  // JSON comes back discarded instead of throwing.
  const json parsed = json::parse(body.empty() ? std::string_view("{}") : body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    return tl::unexpected<std::string>("The body must be a JSON object");
  }
  ListRequest request;
  // Each member name is paired with the field it fills; a missing or null member leaves that field
  // "".
  for (const auto& [name, target] :
       {std::pair{"prefix", &request.prefix}, std::pair{"search", &request.search}}) {
    if (!parsed.contains(name) || parsed[name].is_null()) continue;
    if (!parsed[name].is_string()) return tl::unexpected(std::string(name) + " must be a string");
    *target = parsed[name].get<std::string>();
  }
  // The defaults come from the fresh ListRequest: a limit of 100 and an offset of 0.
  const auto limit = countMember(parsed, "limit", request.limit);
  const auto offset = countMember(parsed, "offset", request.offset);
  if (!limit || !offset)
    return tl::unexpected<std::string>("limit and offset must be non-negative integers");
  request.limit = *limit;
  request.offset = *offset;
  // A missing sortBy reaches readSortBy as null and keeps name ascending.
  if (auto sorted = readSortBy(parsed.value("sortBy", json()), request); !sorted) {
    return tl::unexpected(sorted.error());
  }
  return request;
}

std::vector<FolderEntry> listWindow(std::vector<FolderEntry> entries, const ListRequest& request) {
  const std::string search = lowerAscii(request.search);
  std::erase_if(entries, [&](const FolderEntry& entry) {
    // This is a case-blind prefix test. An empty search compares zero characters and keeps
    // everything, and a name shorter than the search (search "ab", name "a") is unequal and is
    // dropped.
    return lowerAscii(entry.name).compare(0, search.size(), search) != 0;
  });
  std::sort(entries.begin(), entries.end(),
            [&](const FolderEntry& a, const FolderEntry& b) { return comesBefore(a, b, request); });
  const auto size = static_cast<int64_t>(entries.size());
  // The offset is clamped so the window never runs past the end. With 5 entries, offset 2 and
  // limit 100, the window is [2, 2+min(3,100)) = [2, 5); with offset 7 it is [5, 5), which is
  // empty.
  const int64_t first = std::min(request.offset, size);
  const int64_t last = first + std::min(size - first, request.limit);
  // `entries` is owned by value, so the kept entries are moved out instead of copied.
  return {std::make_move_iterator(entries.begin() + first),
          std::make_move_iterator(entries.begin() + last)};
}

json listedEntryJson(const FolderEntry& entry) {
  if (!entry.object) {
    return {{"name", entry.name},          {"id", nullptr},
            {"updated_at", nullptr},       {"created_at", nullptr},
            {"last_accessed_at", nullptr}, {"metadata", nullptr}};
  }
  const ObjectInfo& object = *entry.object;
  return {{"name", entry.name},
          {"id", object.meta.id},
          {"updated_at", timestamp(object.meta.updatedMicros)},
          {"created_at", timestamp(object.meta.createdMicros)},
          {"last_accessed_at", timestamp(object.meta.updatedMicros)},
          {"metadata", metadataJson(object)}};
}

json removedObjectJson(const ObjectInfo& object, std::string_view bucket) {
  return {{"name", object.key},
          {"bucket_id", bucket},
          {"owner", keyOwnerPrefix(object.key)},
          {"id", object.meta.id},
          {"updated_at", timestamp(object.meta.updatedMicros)},
          {"created_at", timestamp(object.meta.createdMicros)},
          {"last_accessed_at", timestamp(object.meta.updatedMicros)},
          {"metadata", metadataJson(object)}};
}

}  // namespace quill::server
