// The envelope of a note's block document: {blocks, version: 1} around the editor's block list.
// Pure functions, any thread.
#include "quill/records.h"

namespace quill {

json serializeBlocks(const json& blocks) {
  json copy;
  try {
    // A deep copy through JSON text, so the envelope holds exactly what can be stored and sent.
    copy = json::parse(blocks.dump());
  } catch (const json::exception&) {
    copy = json::array();
  }
  return json{{"blocks", std::move(copy)}, {"version", 1}};
}

std::optional<json> deserializeBlocks(const json& value) {
  if (value.is_array()) return value;
  if (value.is_object()) {
    auto blocks = value.find("blocks");
    if (blocks != value.end() && blocks->is_array()) return *blocks;
  }
  return std::nullopt;
}

}  // namespace quill
