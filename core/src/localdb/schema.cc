// The declaration of the 35 tables of QuillmarkDB and the version history of their indexes.
// Single-field indexes arrive with their table unless marked "@N"; compound indexes arrive at
// version 17 (or with a later table) unless marked "@N". Built once on first use.
#include "localdb/schema.h"

#include <algorithm>
#include <sstream>

namespace quill::localdb {
namespace {

// Parses a compact text declaration of the schema into TableDecl values. Each Line names a table,
// the version that added it, its key style and a comma-separated list of indexes. buildTables
// splits each list, and parseIndex turns each item into an IndexDecl, taking its fields and
// deriving its version from an explicit @N suffix or from the defaults. declaredTables builds the
// vector once and hands out references to it, which findTable, findIndex and the migrations then
// search by name.
constexpr int kCompoundIndexVersion = 17;

// One row of the declaration; every string is a literal with static storage, so the array can be
// constexpr.
struct Line {
  const char* table;
  int since;
  const char* primaryKey;  // "id" or "++id"
  const char* indexes;     // comma-separated declaration, "@N" = added at version N
};

// clang-format off
constexpr Line kDeclaration[] = {
  {"tasks", 1, "id", "user_id,status,priority,parent_task_id,due_date@6,start_time@6,board_id@7,"
     "column_id@7,board_position@7,created_at,updated_at,synced,[user_id+status],[user_id+priority],"
     "[user_id+due_date],[board_id+column_id],[user_id+synced]"},
  {"notes", 1, "id", "user_id,created_at,updated_at,synced,[user_id+synced],[user_id+updated_at]"},
  {"syncQueue", 1, "++id", "entity_type,entity_id,timestamp,[entity_type+operation],"
     "[timestamp+retry_count],retry_count@17,user_id@19,[user_id+state]@19"},
  {"ai_cache", 1, "++id", "prompt_hash,created_at,expires_at"},
  {"folders", 2, "id", "user_id,parent_folder_id,created_at,updated_at,synced,[user_id+synced],"
     "[user_id+parent_folder_id]"},
  {"task_folders", 2, "++id", "task_id,folder_id,[task_id+folder_id]@4,created_at"},
  {"note_folders", 2, "++id", "note_id,folder_id,[note_id+folder_id]@4,created_at"},
  {"tags", 18, "id", "user_id,name,usage_count,is_favorite,created_at,updated_at,synced,"
     "[user_id+name],[user_id+is_favorite],[user_id+usage_count],[user_id+synced]"},
  {"task_tags", 18, "++id", "task_id,tag_id,[task_id+tag_id],created_at"},
  {"note_tags", 18, "++id", "note_id,tag_id,[note_id+tag_id],created_at"},
  {"user_activities", 3, "id", "user_id,activity_type,created_at,is_suspicious,"
     "[user_id+activity_type],[user_id+created_at]"},
  {"user_themes", 3, "id", "user_id,is_active,created_at,updated_at,[user_id+is_active]"},
  {"reminders", 5, "id", "user_id,task_id,reminder_time,is_sent,is_dismissed,synced,"
     "[user_id+is_sent],[task_id+is_dismissed],[user_id+reminder_time]"},
  {"time_blocks", 6, "id", "user_id,task_id,start_time,end_time,created_at,updated_at,synced,"
     "[user_id+start_time],[user_id+task_id]"},
  {"boards", 7, "id", "user_id,is_default,created_at,updated_at,synced,[user_id+is_default]"},
  {"board_columns", 7, "id", "board_id,user_id,position,is_done_column,created_at,updated_at,"
     "synced,[board_id+position]"},
  {"pomodoro_sessions", 8, "id", "user_id,task_id,session_type,completed_at,created_at,synced,"
     "[user_id+task_id],[user_id+completed_at],[user_id+session_type]"},
  {"shares", 9, "id", "resource_type,resource_id,owner_id,shared_with_user_id,"
     "[resource_type+resource_id]@9,created_at,synced,[owner_id+resource_type],"
     "[shared_with_user_id+resource_type]"},
  {"comments", 9, "id", "resource_type,resource_id,user_id,parent_comment_id,"
     "[resource_type+resource_id]@9,created_at,synced,[user_id+resource_id],"
     "[resource_id+created_at]"},
  {"project_templates", 10, "id", "user_id,category,is_public,is_predefined,usage_count,created_at,"
     "updated_at,synced,[category+is_public],[user_id+category]"},
  {"template_favorites", 10, "id", "user_id,template_id,[user_id+template_id]@10,created_at,synced"},
  {"template_usage", 10, "id", "user_id,template_id,used_at,synced,[user_id+used_at]"},
  {"presence", 11, "id", "user_id,resource_type,resource_id,session_id,"
     "[resource_type+resource_id]@11,last_seen_at,[user_id+resource_id]"},
  {"resource_versions", 11, "id", "resource_type,resource_id,version_number,user_id,"
     "[resource_type+resource_id+version_number]@11,created_at,[resource_id+created_at]"},
  {"resource_notifications", 11, "id", "user_id,resource_type,resource_id,notification_type,read,"
     "created_at,[user_id+read],[user_id+created_at],[user_id+notification_type]"},
  {"embedding_queue", 12, "id", "resource_type,resource_id,user_id,status,"
     "[resource_type+resource_id]@12,created_at,[user_id+status],[status+created_at]"},
  {"semantic_search_logs", 12, "id", "user_id,created_at,[user_id+created_at]"},
  {"voice_notes", 13, "id", "user_id,note_id,status,created_at,updated_at,synced,[user_id+status],"
     "[user_id+created_at]"},
  {"github_metadata_cache", 14, "id", "url,platform,resource_type,fetched_at,created_at,updated_at,"
     "[platform+resource_type]"},
  {"user_sessions", 15, "id", "user_id,session_token,is_active,expires_at,created_at,"
     "last_activity_at,[user_id+is_active],[user_id+expires_at]"},
  {"login_history", 15, "id", "user_id,email,status,is_suspicious,ip_address,created_at,"
     "[user_id+status],[user_id+created_at],[email+created_at]"},
  {"user_mfa_settings", 15, "id", "user_id,totp_enabled,created_at,updated_at,"
     "[user_id+totp_enabled]"},
  {"security_events", 15, "id", "user_id,event_type,created_at,[user_id+event_type],"
     "[user_id+created_at]"},
  {"trusted_devices", 15, "id", "user_id,device_fingerprint,is_active,"
     "[user_id+device_fingerprint]@15,created_at,last_used_at,[user_id+is_active]"},
  {"ai_cost_tracking", 16, "id", "user_id,model,provider,created_at,[user_id+provider],"
     "[user_id+created_at],[provider+model]"},
};
// clang-format on

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  // getline yields an empty part between two adjacent separators and no part for an empty text or
  // a trailing separator: "a,b" gives two parts and "a," gives one.
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

IndexDecl parseIndex(std::string item, int tableSince) {
  IndexDecl index;
  int explicitSince = 0;
  // The suffix is cut off before the name is taken, so "[task_id+folder_id]@4" yields the name
  // "[task_id+folder_id]" and version 4. std::stoi throws when no digits follow the '@'.
  if (auto at = item.find('@'); at != std::string::npos) {
    explicitSince = std::stoi(item.substr(at + 1));
    item.resize(at);
  }
  index.name = item;
  const bool compound = item.front() == '[';
  // A leading bracket marks a compound index. The brackets are dropped and the inside is split on
  // '+', so "[user_id+due_date]" gives the fields user_id and due_date, in that order.
  index.fields = compound ? split(item.substr(1, item.size() - 2), '+') : std::vector{item};
  // Compound indexes default to the later of version 17 and the table's version: [user_id+status]
  // on tasks (table version 1) gets 17, while [user_id+name] on tags (table version 18) gets 18.
  const int defaultSince = compound ? std::max(kCompoundIndexVersion, tableSince) : tableSince;
  // An explicit @N wins even when it is below the default: [resource_type+resource_id]@9 on shares
  // gets 9, not 17.
  index.since = explicitSince ? explicitSince : defaultSince;
  return index;
}

std::vector<TableDecl> buildTables() {
  std::vector<TableDecl> tables;
  for (const Line& line : kDeclaration) {
    // Only the exact text "++id" makes a table auto-increment; any other text gives a table keyed
    // by the record's own id.
    TableDecl table{line.table, std::string_view(line.primaryKey) == "++id", line.since, {}};
    for (const std::string& item : split(line.indexes, ','))
      table.indexes.push_back(parseIndex(item, line.since));
    tables.push_back(std::move(table));
  }
  return tables;
}

}  // namespace

// Linear search by the declared name, brackets included, such as "[user_id+synced]". Returns the
// first match, or nullptr when there is none.
const IndexDecl* TableDecl::findIndex(std::string_view indexName) const {
  for (const IndexDecl& index : indexes)
    if (index.name == indexName) return &index;
  return nullptr;
}

const std::vector<TableDecl>& declaredTables() {
  // A function-local static is built on the first call, with a single thread-safe initialization
  // guaranteed by the language, and is never rebuilt.
  static const std::vector<TableDecl> tables = buildTables();
  return tables;
}

// Linear search by exact table name; nullptr when the name is not declared.
const TableDecl* findTable(std::string_view name) {
  for (const TableDecl& table : declaredTables())
    if (table.name == name) return &table;
  return nullptr;
}

}  // namespace quill::localdb
