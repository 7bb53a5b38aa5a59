// Pure folder rules (see folder_rules.h). Any thread.
#include "folders/folder_rules.h"

#include "quill/records.h"
#include "stores/record_helpers.h"

namespace quill {

// A folder counts as a root when its parent_folder_id text is empty; deleted folders are left out.
std::vector<json> rootFolders(const std::vector<json>& folders) {
  std::vector<json> roots;
  for (const auto& folder : folders) {
    if (!isDeleted(folder) && textOf(folder, "parent_folder_id").empty()) roots.push_back(folder);
  }
  return roots;
}

std::vector<json> childFolders(const std::vector<json>& folders, const std::string& parentId) {
  std::vector<json> children;
  for (const auto& folder : folders) {
    if (!isDeleted(folder) && textOf(folder, "parent_folder_id") == parentId) {
      children.push_back(folder);
    }
  }
  return children;
}

// Breadth-first walk that uses `found` as its own queue: with b under a and c under b, found grows
// a, then b, then c. `seen` stops a cycle such as x and y parenting each other, and deleted
// folders are not skipped, so they are returned too.
std::vector<std::string> folderAndDescendants(const std::vector<json>& folders,
                                              const std::string& id) {
  std::vector<std::string> found{id};
  std::set<std::string> seen{id};
  for (size_t next = 0; next < found.size(); ++next) {
    for (const auto& folder : folders) {
      std::string child = idOf(folder);
      if (textOf(folder, "parent_folder_id") == found[next] && seen.insert(child).second) {
        found.push_back(child);
      }
    }
  }
  return found;
}

// Walks upward from the proposed parent: moving a under c visits c, then b, then a, and returns
// true. The walk ends false at an empty parent, at an id absent from the list, or at a repeat in a
// cycle.
bool wouldNestInItself(const std::vector<json>& folders, const std::string& id,
                       const std::string& parentId) {
  std::map<std::string, std::string> parentOf;
  for (const auto& folder : folders) parentOf[idOf(folder)] = textOf(folder, "parent_folder_id");
  std::set<std::string> seen;
  for (std::string at = parentId; !at.empty() && seen.insert(at).second;) {
    if (at == id) return true;
    auto parent = parentOf.find(at);
    if (parent == parentOf.end()) break;
    at = parent->second;
  }
  return false;
}

json folderFromBackend(const json& row) { return plainRecordFromBackend(row); }

}  // namespace quill
