// Placeholders for the audit log and embedding requests of note changes (see note_followups.h).
// Event loop only.
#include "notes/note_followups.h"

namespace quill {

void auditNoteChange(const std::string&, const std::string&, const json&) {}

void requestNoteEmbedding(const std::string&) {}

}  // namespace quill
