// The official project templates every user sees ("is_predefined"): written into
// `project_templates` when the server starts, once each (a template already there is left as
// it is, its usage count included). Owned by a reserved id no account can have.
#pragma once

#include <nlohmann/json.hpp>
#include "db/storage.h"

namespace quill::server {

inline constexpr const char* kOfficialTemplatesOwner = "00000000-0000-4000-8000-000000000000";

// The official set: [{id, name, description, category, icon, color, structure, tags,
// complexity_estimate, duration_estimate}].
const nlohmann::json& officialTemplates();
// Inserts the official templates that are missing; the number inserted.
int loadOfficialTemplates(Storage& storage);

}  // namespace quill::server
