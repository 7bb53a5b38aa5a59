// Listing and describing stored objects as clients read them: the body of
// POST /object/list/<bucket> (prefix, search, sortBy, limit, offset), the ordered window of a
// folder's entries, and the JSON of a listed entry or of a removed object. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include "storage/object_store.h"

namespace quill::server {

struct ListRequest {
  std::string prefix;               // the folder, as sent ("" for the bucket's top level)
  std::string search;               // entries whose name starts with it, in any letter case
  std::string sortColumn = "name";  // name, created_at, updated_at or last_accessed_at
  bool descending = false;
  int64_t limit = 100;
  int64_t offset = 0;
};

// Reads the JSON body of a list request; the error is the message for the client.
tl::expected<ListRequest, std::string> parseListRequest(std::string_view body);

// Filters by `search`, orders (folders have no times: last when ascending, first when
// descending; ties by name) and cuts the window of `request`.
std::vector<FolderEntry> listWindow(std::vector<FolderEntry> entries, const ListRequest& request);

// {name, id, updated_at, created_at, last_accessed_at, metadata}; a folder has nulls.
nlohmann::json listedEntryJson(const FolderEntry& entry);

// The record of a removed object: {name (its key), bucket_id, owner, id, times, metadata}.
nlohmann::json removedObjectJson(const ObjectInfo& object, std::string_view bucket);

}  // namespace quill::server
