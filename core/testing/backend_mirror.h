// Checks that a core mirrors the backend after a synchronisation: its local notes, folders, tags
// and filing and tagging links against the rows the backend holds for the signed-in account,
// and its published lists against its local tables. Used by the sync fault tests on the test
// thread, between runs of the rig's event loop.
#pragma once

#include <string>
#include <vector>

#include "quill/json.h"
#include "test_backend.h"

namespace quill::testing {

// Every difference between the rig's local tables and the backend's rows, as readable lines
// (empty when they agree). Compared: notes (id, user, version, title, content, deleted_at; every
// row on both sides), folders (name, parent) and tags (name, colour, favourite) with version and
// deleted_at (a folder or tag deleted on the backend may be gone locally), the link pairs of
// note_folders and note_tags (no pair twice on either side), every local record synced, and no
// queue entry of the account left.
std::vector<std::string> differencesFromBackend(CoreRig& rig);

// Differences between the lists the stores published and the visible records and links of the
// local tables ({} when they agree): the UI shows what is stored.
std::vector<std::string> differencesFromPublished(CoreRig& rig);

// What the user sees on a device, comparable between devices: {notes, folders, tags: [[id,
// version, title or name]...] sorted, noteFolders, noteTags: [[note, other]...] sorted}.
json visibleSummary(CoreRig& rig);

}  // namespace quill::testing
