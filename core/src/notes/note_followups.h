// Follow-up work a note change asks of other components that are not built yet: the audit log
// and the AI service's re-indexing. Each is one named function that does nothing yet; the
// component named in its comment fills it in. Event loop only.
#pragma once

#include <string>

#include "quill/json.h"

namespace quill {

// Records "create", "update" or "delete" of a note in the audit log. Filled in by the login
// history and audit log component (audit_logs table); does nothing yet.
void auditNoteChange(const std::string& action, const std::string& noteId, const json& details);

// Asks the AI service to re-index one note for semantic search. Filled in by the AI service
// client (embedding generation); does nothing yet.
void requestNoteEmbedding(const std::string& noteId);

}  // namespace quill
