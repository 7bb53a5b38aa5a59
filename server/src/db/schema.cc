// The table registry (see schema.h). Adding a table is adding one entry to tableList().
#include "db/schema.h"

namespace quill::server {
namespace {

using T = ColumnType;
using D = ColumnDefault;
using Columns = std::vector<ColumnDef>;

ColumnDef literal(std::string name, ColumnType type, std::string text) {
  return {std::move(name), type, D::Literal, std::move(text)};
}

// Takes the column by value and returns the flagged copy, so it can wrap either a brace-built
// column or a literal().
ColumnDef serverKept(ColumnDef column) {
  column.serverKept = true;
  return column;
}

// A Text column with no default, marked secret. Profiles use it for the keys it holds.
ColumnDef secret(std::string name) {
  ColumnDef column{std::move(name), T::Text};
  column.secret = true;
  return column;
}

// Appends b after a. Column order is the row layout: columnIndex returns the position, and readers
// index rows by it. Reordering these lists therefore moves every later cell.
Columns operator+(Columns a, const Columns& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Key and owner that open most records.
Columns keyAndOwner() { return {{"id", T::Text, D::RandomUuid}, {"user_id", T::Text}}; }

// Timestamps, soft deletion and version that close most synchronised records.
Columns lifecycle() {
  // Only created_at, updated_at and version get defaults. deleted_at stays NULL until a row is
  // soft-deleted, and version starts at One.
  return {{"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now},
          {"deleted_at", T::Timestamp},
          {"version", T::Integer, D::One}};
}

// Twelve columns: id and user_id at 0 and 1, six note fields, then the four lifecycle columns.
Columns noteColumns() {
  return keyAndOwner() +
         Columns{{"title", T::Text},          {"content", T::Text},
                 {"content_blocks", T::Json}, {"content_format", T::Text},
                 {"template_type", T::Text},  {"tags", T::Json, D::EmptyJsonArray}} +
         lifecycle();
}

// Exactly one column here is server-kept: moved_to_column_at.
Columns taskColumns() {
  return keyAndOwner() +
         Columns{{"title", T::Text},
                 {"description", T::Text},
                 literal("status", T::Text, "todo"),
                 literal("priority", T::Text, "medium"),
                 {"parent_task_id", T::Text},
                 {"due_date", T::Timestamp},
                 {"start_time", T::Timestamp},
                 {"end_time", T::Timestamp},
                 {"all_day", T::Boolean},
                 {"completed_at", T::Timestamp},
                 {"recurrence_rule", T::Text},
                 {"recurrence_end_date", T::Timestamp},
                 {"recurrence_exceptions", T::Json, D::EmptyJsonArray},
                 {"github_url", T::Text},
                 literal("ai_generated", T::Boolean, "false"),
                 {"ai_prompts", T::Json, D::EmptyJsonArray},
                 {"tags", T::Json, D::EmptyJsonArray},
                 {"board_id", T::Text},
                 {"column_id", T::Text},
                 {"board_position", T::Integer},
                 serverKept({"moved_to_column_at", T::Timestamp}),
                 {"estimated_hours", T::Json},  // a JSON number: hours may be fractional
                 {"color", T::Text}} +
         lifecycle();
}

// No defaults beyond those of keyAndOwner and lifecycle.
Columns folderColumns() {
  return keyAndOwner() +
         Columns{{"name", T::Text},
                 {"description", T::Text},
                 {"parent_folder_id", T::Text},
                 {"color", T::Text},
                 {"icon", T::Text}} +
         lifecycle();
}

// A link between a note or task and a folder or tag; the owner is filled in from the caller.
Columns linkColumns(const std::string& from, const std::string& to) {
  // Built without lifecycle(), so links have no updated_at, deleted_at or version; only created_at
  // is filled in. The two middle columns are named by the caller, e.g. note_id and folder_id.
  return {{"id", T::Text, D::RandomUuid},
          {"user_id", T::Text},
          {from, T::Text},
          {to, T::Text},
          {"created_at", T::Timestamp, D::Now}};
}

// usage_count starts at 0 and is server-kept. The other defaults are literal text.
Columns tagColumns() {
  return keyAndOwner() +
         Columns{{"name", T::Text},
                 {"description", T::Text},
                 literal("color", T::Text, "#3b82f6"),
                 {"icon", T::Text},
                 literal("is_favorite", T::Boolean, "false"),
                 serverKept(literal("usage_count", T::Integer, "0"))} +
         lifecycle();
}

// Written out instead of using lifecycle(): reminders have both timestamps but no deleted_at or
// version.
Columns reminderColumns() {
  return keyAndOwner() + Columns{{"task_id", T::Text},
                                 {"reminder_time", T::Timestamp},
                                 literal("notification_type", T::Text, "browser"),
                                 literal("is_sent", T::Boolean, "false"),
                                 literal("is_dismissed", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now},
                                 {"updated_at", T::Timestamp, D::Now}};
}

// title and color default to fixed text; the other fields start with no default.
Columns boardColumns() {
  return keyAndOwner() +
         Columns{literal("title", T::Text, "Untitled Board"),
                 {"description", T::Text},
                 literal("color", T::Text, "#6366f1"),
                 literal("is_default", T::Boolean, "false"),
                 {"template_type", T::Text}} +
         lifecycle();
}

// position defaults to 0. wip_limit has no default and stays NULL unless set.
Columns boardColumnColumns() {
  return keyAndOwner() +
         Columns{{"board_id", T::Text},
                 literal("title", T::Text, "Untitled Column"),
                 literal("position", T::Integer, "0"),
                 literal("color", T::Text, "#6366f1"),
                 {"wip_limit", T::Integer},
                 literal("is_done_column", T::Boolean, "false")} +
         lifecycle();
}

// Shares the recurrence columns and their empty-array default with tasks.
Columns timeblockColumns() {
  return keyAndOwner() +
         Columns{{"title", T::Text},
                 {"description", T::Text},
                 {"start_time", T::Timestamp},
                 {"end_time", T::Timestamp},
                 literal("color", T::Text, "#3b82f6"),
                 literal("is_locked", T::Boolean, "false"),
                 literal("is_recurring", T::Boolean, "false"),
                 {"recurrence_rule", T::Text},
                 {"recurrence_end_date", T::Timestamp},
                 {"recurrence_exceptions", T::Json, D::EmptyJsonArray},
                 {"task_id", T::Text}} +
         lifecycle();
}

// No lifecycle; only created_at is filled in by default.
Columns pomodoroColumns() {
  return keyAndOwner() + Columns{{"task_id", T::Text},
                                 literal("session_type", T::Text, "work"),
                                 {"duration_minutes", T::Integer},
                                 {"completed_at", T::Timestamp},
                                 literal("was_interrupted", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now}};
}

// Four columns are server-kept: is_predefined, is_community, usage_count and favorite_count. The
// registry names is_public and is_predefined as this table's public flags.
Columns projectTemplateColumns() {
  return keyAndOwner() +
         Columns{{"name", T::Text},
                 {"description", T::Text},
                 literal("category", T::Text, "custom"),
                 literal("icon", T::Text, "FileText"),
                 literal("color", T::Text, "#6366f1"),
                 literal("structure", T::Json, "{}"),
                 {"tags", T::Json, D::EmptyJsonArray},
                 {"ai_prompt", T::Text},
                 literal("complexity_estimate", T::Text, "medium"),
                 literal("duration_estimate", T::Integer, "30"),
                 literal("is_public", T::Boolean, "false"),
                 serverKept(literal("is_predefined", T::Boolean, "false")),
                 serverKept(literal("is_community", T::Boolean, "false")),
                 serverKept(literal("usage_count", T::Integer, "0")),
                 serverKept(literal("favorite_count", T::Integer, "0"))} +
         lifecycle();
}

// No lifecycle; only created_at defaults.
Columns templateFavoriteColumns() {
  return keyAndOwner() + Columns{{"template_id", T::Text}, {"created_at", T::Timestamp, D::Now}};
}

// used_at defaults to Now, in place of created_at.
Columns templateUsageColumns() {
  return keyAndOwner() +
         Columns{{"template_id", T::Text},          {"folder_id", T::Text},
                 {"used_at", T::Timestamp, D::Now}, literal("ai_generated", T::Boolean, "false"),
                 {"generation_prompt", T::Text},    literal("generation_metadata", T::Json, "{}")};
}

// duration is Json, like estimated_hours in tasks, so it can hold a fractional number.
Columns voiceNoteColumns() {
  return keyAndOwner() +
         Columns{{"note_id", T::Text},
                 {"title", T::Text},
                 {"audio_url", T::Text},
                 {"audio_file_size", T::Integer},
                 {"duration", T::Json},  // a JSON number of seconds
                 literal("status", T::Text, "uploading"),
                 {"tags", T::Json, D::EmptyJsonArray},
                 {"transcription", T::Text},
                 {"transcription_timestamps", T::Json},
                 {"language", T::Text},
                 {"ai_summary", T::Text},
                 {"extracted_tasks", T::Json}} +
         lifecycle();
}

// No user_id column: the registry passes owner_id as this table's owner.
Columns shareColumns() {
  return {{"id", T::Text, D::RandomUuid},
          {"resource_type", T::Text},
          {"resource_id", T::Text},
          {"owner_id", T::Text},
          {"shared_with_user_id", T::Text},
          literal("permission", T::Text, "read"),
          {"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now}};
}

// Has deleted_at but no version, and updated_at is listed directly rather than through
// lifecycle().
Columns commentColumns() {
  return {{"id", T::Text, D::RandomUuid},
          {"resource_type", T::Text},
          {"resource_id", T::Text},
          {"user_id", T::Text},
          {"content", T::Text},
          {"parent_comment_id", T::Text},
          {"mentions", T::Json, D::EmptyJsonArray},
          literal("is_edited", T::Boolean, "false"),
          {"edited_at", T::Timestamp},
          {"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now},
          {"deleted_at", T::Timestamp}};
}

// The owner is user_id. The registry names actor_id as the inserter column.
Columns notificationColumns() {
  return keyAndOwner() +
         Columns{{"resource_type", T::Text},     {"resource_id", T::Text},
                 {"notification_type", T::Text}, {"actor_id", T::Text},
                 {"content", T::Text},           literal("read", T::Boolean, "false"),
                 {"read_at", T::Timestamp},      {"created_at", T::Timestamp, D::Now}};
}

// id has no default, unlike keyAndOwner's, and the registry makes id itself the owner column. Five
// columns are server-kept, three are secret, and four (id, email, full_name, avatar_url) form the
// directory view.
Columns profileColumns() {
  return {{"id", T::Text},
          {"email", T::Text},
          {"full_name", T::Text},
          {"avatar_url", T::Text},
          serverKept(literal("ai_credits", T::Integer, "10")),
          literal("ai_model_preference", T::Text, "gpt-4-turbo"),
          literal("ai_fallback_enabled", T::Boolean, "true"),
          literal("preferences", T::Json, "{}"),
          serverKept(literal("failed_login_count", T::Integer, "0")),
          serverKept({"last_failed_login_at", T::Timestamp}),
          serverKept(literal("role", T::Text, "user")),
          {"created_at", T::Timestamp, D::Now},
          {"updated_at", T::Timestamp, D::Now},
          secret("custom_api_key"),  // the user's own AI provider keys
          secret("google_api_key"),
          secret("anthropic_api_key"),
          {"api_key_updated_at", T::Timestamp}};
}

// Append-only shape: only created_at, with no updated_at, deleted_at or version.
Columns loginHistoryColumns() {
  return keyAndOwner() + Columns{{"email", T::Text},
                                 {"status", T::Text},
                                 {"failure_reason", T::Text},
                                 {"ip_address", T::Text},
                                 {"country", T::Text},
                                 {"city", T::Text},
                                 {"user_agent", T::Text},
                                 {"device_name", T::Text},
                                 {"device_type", T::Text},
                                 {"browser", T::Text},
                                 {"os", T::Text},
                                 literal("is_suspicious", T::Boolean, "false"),
                                 literal("mfa_verified", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now}};
}

// old_values, new_values and changed_fields are Json with no default. metadata defaults to "{}".
Columns auditLogColumns() {
  return keyAndOwner() + Columns{{"action", T::Text},
                                 {"entity_type", T::Text},
                                 {"entity_id", T::Text},
                                 {"old_values", T::Json},
                                 {"new_values", T::Json},
                                 {"changed_fields", T::Json},
                                 {"ip_address", T::Text},
                                 {"user_agent", T::Text},
                                 literal("metadata", T::Json, "{}"),
                                 {"created_at", T::Timestamp, D::Now}};
}

// Same append-only shape as login history, with metadata defaulting to "{}".
Columns userActivityColumns() {
  return keyAndOwner() + Columns{{"activity_type", T::Text},
                                 {"description", T::Text},
                                 literal("metadata", T::Json, "{}"),
                                 {"ip_address", T::Text},
                                 {"user_agent", T::Text},
                                 literal("is_suspicious", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now}};
}

// Only one lifecycle-style pair, created_at and updated_at, written out directly.
Columns userThemeColumns() {
  return keyAndOwner() + Columns{{"name", T::Text},
                                 literal("theme_config", T::Json, "{}"),
                                 literal("is_active", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now},
                                 {"updated_at", T::Timestamp, D::Now}};
}

// expires_at has no default and stays NULL unless written.
Columns aiCacheColumns() {
  return keyAndOwner() + Columns{{"prompt_hash", T::Text},
                                 {"model", T::Text},
                                 {"response", T::Json},
                                 {"tokens_used", T::Integer},
                                 {"created_at", T::Timestamp, D::Now},
                                 {"expires_at", T::Timestamp}};
}

// One answer of the AI service, for the caller's usage figures and daily limit.
Columns aiUsageColumns() {
  // from_cache defaults to false.
  return keyAndOwner() + Columns{{"endpoint", T::Text},
                                 {"model", T::Text},
                                 {"tokens_used", T::Integer},
                                 literal("from_cache", T::Boolean, "false"),
                                 {"created_at", T::Timestamp, D::Now}};
}

// A note's or task's vector; `id` is "<resource_type>:<resource_id>", `vector` the base64 of its
// little-endian float32 values, `content_hash` the hash of the text it was made from.
Columns embeddingColumns() {
  // Does not use keyAndOwner because id has no RandomUuid default: the key is composed from the
  // resource type and id, so one resource has one row.
  return Columns{{"id", T::Text},
                 {"user_id", T::Text},
                 {"resource_type", T::Text},
                 {"resource_id", T::Text},
                 {"model", T::Text},
                 {"vector", T::Text},
                 {"content_hash", T::Text},
                 {"updated_at", T::Timestamp, D::Now}};
}

// A note or task waiting to be indexed; `id` as in embeddings.
Columns embeddingQueueColumns() {
  // Uses the same composed key as embeddings, so a resource can be queued at most once under that
  // key. attempts starts at 0.
  return Columns{{"id", T::Text},
                 {"user_id", T::Text},
                 {"resource_type", T::Text},
                 {"resource_id", T::Text},
                 literal("attempts", T::Integer, "0"),
                 {"last_error", T::Text},
                 {"queued_at", T::Timestamp, D::Now}};
}

// Stored tables are created in the database. Views are read-only copies of a stored table's
// definition under another name.
struct Registry {
  std::vector<TableDef> stored;
  std::vector<TableDef> views;
};

// storageName is assigned before name takes the moved string. Swapped, storageName would copy a
// moved-from string. Every table built here has primary key "id"; the owner column defaults to
// user_id.
TableDef owned(std::string name, Columns columns, std::string owner = "user_id") {
  TableDef table;
  table.storageName = name;
  table.name = std::move(name);
  table.columns = std::move(columns);
  table.primaryKey = "id";
  table.ownerColumn = std::move(owner);
  return table;
}

// Sets the access rule to Shareable and records the resource type that shares name ("note",
// "task").
TableDef shareable(TableDef table, std::string resourceType) {
  table.access = AccessRule::Shareable;
  table.shareType = std::move(resourceType);
  return table;
}

// Replaces the default access rule with the given one.
TableDef withAccess(TableDef table, AccessRule rule) {
  table.access = rule;
  return table;
}

// Returns a copy with serviceOnly set.
TableDef serviceOnly(TableDef table) {
  table.serviceOnly = true;
  return table;
}

// Copies everything from base, including storageName, so the view reads the same stored table
// under a new name and is marked read-only. For example, "notes_decrypted" keeps storageName
// "notes".
TableDef view(std::string name, const TableDef& base) {
  TableDef v = base;
  v.name = std::move(name);
  v.readOnly = true;
  return v;
}

// Built once, on the first call; C++ initialises the function-local static once, even across
// threads. The references handed out stay valid for the rest of the program.
const Registry& registry() {
  static const Registry r = [] {
    Registry reg;
    auto& s = reg.stored;
    s.push_back(shareable(owned("notes", noteColumns()), "note"));
    // s.back() edits the entry just pushed, so the directory columns belong to profiles.
    s.push_back(withAccess(owned("profiles", profileColumns(), "id"), AccessRule::Directory));
    s.back().directoryColumns = {"id", "email", "full_name", "avatar_url"};
    s.push_back(shareable(owned("tasks", taskColumns()), "task"));
    s.push_back(owned("folders", folderColumns()));
    s.push_back(owned("note_folders", linkColumns("note_id", "folder_id")));
    s.push_back(owned("task_folders", linkColumns("task_id", "folder_id")));
    s.push_back(owned("tags", tagColumns()));
    s.push_back(owned("note_tags", linkColumns("note_id", "tag_id")));
    s.push_back(owned("task_tags", linkColumns("task_id", "tag_id")));
    s.push_back(owned("reminders", reminderColumns()));
    s.push_back(owned("boards", boardColumns()));
    s.push_back(owned("board_columns", boardColumnColumns()));
    s.push_back(owned("timeblocks", timeblockColumns()));
    s.push_back(owned("pomodoro_sessions", pomodoroColumns()));
    s.push_back(withAccess(owned("project_templates", projectTemplateColumns()),
                           AccessRule::Published));
    // Published access names the two boolean columns listed here.
    s.back().publicFlags = {"is_public", "is_predefined"};
    s.push_back(owned("template_favorites", templateFavoriteColumns()));
    s.push_back(owned("template_usage", templateUsageColumns()));
    s.push_back(owned("voice_notes", voiceNoteColumns()));
    s.push_back(withAccess(owned("shares", shareColumns(), "owner_id"), AccessRule::ShareGrant));
    s.push_back(withAccess(owned("comments", commentColumns()), AccessRule::Comment));
    s.push_back(withAccess(owned("resource_notifications", notificationColumns()),
                           AccessRule::Notification));
    s.back().inserterColumn = "actor_id";  // an actor notifies a participant, as themselves
    s.push_back(owned("login_history", loginHistoryColumns()));
    s.push_back(owned("audit_logs", auditLogColumns()));
    s.push_back(owned("user_activities", userActivityColumns()));
    s.push_back(owned("user_themes", userThemeColumns()));
    s.push_back(serviceOnly(owned("ai_cache", aiCacheColumns())));
    s.push_back(serviceOnly(owned("ai_usage", aiUsageColumns())));
    s.push_back(serviceOnly(owned("embeddings", embeddingColumns())));
    s.push_back(serviceOnly(owned("embedding_queue", embeddingQueueColumns())));
    // s[0] and s[2] rely on push order: notes is first and tasks third. Pushing a table ahead of
    // them would make these views copy the wrong definition.
    reg.views.push_back(view("notes_decrypted", s[0]));
    reg.views.push_back(view("tasks_decrypted", s[2]));
    return reg;
  }();
  return r;
}

}  // namespace

// Linear search by exact name; returns nullptr when the table has no such column.
const ColumnDef* TableDef::column(std::string_view columnName) const {
  for (const auto& c : columns) {
    if (c.name == columnName) return &c;
  }
  // The pointer addresses the column inside this table. For registry tables it lives as long as
  // the static registry.
  return nullptr;
}

// Returns columns.size() for an unknown name, a past-the-end index the caller must check. For
// notes, with twelve columns, "missing" gives 12, while "title" gives 2.
size_t TableDef::columnIndex(std::string_view columnName) const {
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].name == columnName) return i;
  }
  // Returning the size rather than a sentinel keeps the result a valid size_t in every case.
  return columns.size();
}

// The order here is the push order in registry().
const std::vector<TableDef>& storedTables() { return registry().stored; }

// Currently notes_decrypted, then tasks_decrypted.
const std::vector<TableDef>& readViews() { return registry().views; }

// Stored tables are searched before views, so a stored name would shadow a view of the same name.
// Returns nullptr if neither list has the name.
const TableDef* findTable(std::string_view name) {
  for (const auto* list : {&registry().stored, &registry().views}) {
    for (const auto& table : *list) {
      if (table.name == name) return &table;
    }
  }
  return nullptr;
}

// Maps each column type to a PostgreSQL type name: Integer to int8, Json to jsonb, Timestamp to
// timestamptz.
std::string_view postgresTypeName(ColumnType type) {
  switch (type) {
    case ColumnType::Text: return "text";
    case ColumnType::Integer: return "int8";
    case ColumnType::Boolean: return "bool";
    case ColumnType::Json: return "jsonb";
    case ColumnType::Timestamp: return "timestamptz";
  }
  // Reached only for a value outside the listed enumerators, which then gets text.
  return "text";
}

}  // namespace quill::server
