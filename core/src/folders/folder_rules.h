// The folder store's decisions that need no I/O: the hierarchy (roots, children, every
// descendant of a folder, whether a move would put a folder inside itself) and the local form
// of a backend folder row. Pure functions; any thread.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "quill/json.h"

namespace quill {

// Visible folders without a parent, in list order.
std::vector<json> rootFolders(const std::vector<json>& folders);
// Visible folders whose parent is `parentId`, in list order.
std::vector<json> childFolders(const std::vector<json>& folders, const std::string& parentId);
// `id` and every folder below it at any depth (each once, even if the data has a cycle).
std::vector<std::string> folderAndDescendants(const std::vector<json>& folders,
                                              const std::string& id);
// True when making `parentId` the parent of `id` would put `id` inside itself: the parent is
// `id` or one of its descendants (found by walking the parent chain, stopping at a repeat).
bool wouldNestInItself(const std::vector<json>& folders, const std::string& id,
                       const std::string& parentId);
// A backend folder row as a local folder: every column kept, dates normalised, version 1 when
// missing, synced.
json folderFromBackend(const json& row);

}  // namespace quill
