// Records are JSON objects everywhere in the core; this names the one JSON type.
#pragma once

#include <nlohmann/json.hpp>

namespace quill {
using json = nlohmann::json;
}
