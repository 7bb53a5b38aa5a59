// The whole bridge: every area's methods and the list of events the core emits. Event loop only.
#include "bridge/bridge_methods.h"
#include "workspace/core_parts.h"

namespace quill {

// Binds every area's methods into one table, then declares the events. The handlers keep
// references to the parts in core, so core must outlive the table.
void registerAllMethods(MethodTable& table, CoreParts& core, const std::string& platform) {
  // platform is handed over as a copy, so the handler keeps its own string after the caller's goes
  // away.
  registerAppMethods(table, core.backend, platform);
  registerAuthMethods(table, core.backend);
  registerNoteMethods(table, core.notes);
  registerFolderMethods(table, core.folders);
  registerTagMethods(table, core.tags);
  registerTaskMethods(table, core.tasks);
  registerReminderMethods(table, core.reminders);
  // Several areas are given more than one store: boards get the column store, while time blocks
  // and work sessions also get the task store.
  registerBoardMethods(table, core.boards, core.columns);
  registerTimeBlockMethods(table, core.timeblocks, core.tasks);
  registerPomodoroMethods(table, core.pomodoro, core.timeblocks, core.tasks);
  registerAiMethods(table, core.ai);
  registerSettingsMethods(table, core.settings);
  // Recurrence methods are registered without any store.
  registerRecurrenceMethods(table);
  registerGitMethods(table, core.git);
  registerSyncMethods(table, core.sync);
  registerAccountMethods(table, core.account);
  registerMaintenanceMethods(table, core.maintenance);
  registerAdminMethods(table, core.admin);
  registerCollaborationMethods(table, core.collaboration);
  registerNotificationMethods(table, core.notifications);
  registerTemplateMethods(table, core.templates, core.templateFavorites);
  registerVoiceMethods(table, core.voiceNotes);
  // Shared items also receive the channels and the backend client.
  registerSharedMethods(table, core.shared, core.channels, core.backend);
  // declareEvent only describes each event and its payload, for app.describe to report. Publishing
  // happens elsewhere.
  table.declareEvent("auth.changed", "A session event: {event, session}");
  table.declareEvent("connectivity.changed", "The backend became reachable or not: {isOnline}");
  table.declareEvent("notes.changed", "Patch of the note list: {upsert, remove, loading, error}");
  table.declareEvent("folders.changed",
                     "Patch of the folders and filing maps: {upsert, remove, loading, error, "
                     "noteFolders, taskFolders}");
  table.declareEvent("tags.changed",
                     "Patch of the tags and tag maps: {upsert, remove, loading, error, noteTags, "
                     "taskTags}");
  table.declareEvent("tasks.changed", "Patch of the task list: {upsert, remove, loading, error}");
  table.declareEvent("boards.changed", "Patch of the board list: {upsert, remove, loading, error}");
  // The payload shape matches the other list events. The column store publishes every column of
  // every board under this name.
  table.declareEvent("columns.changed",
                     "Patch of the column list: {upsert, remove, loading, error}");
  table.declareEvent("timeblocks.changed",
                     "Patch of the time-block list: {upsert, remove, loading, error}");
  table.declareEvent("pomodoro.changed",
                     "Patch of the work-session list: {upsert, remove, loading, error}");
  table.declareEvent("reminders.changed",
                     "Patch of the reminder list: {upsert, remove, loading, error}");
  table.declareEvent("shares.changed", "Patch of the share list: {upsert, remove, loading, error}");
  table.declareEvent("comments.changed",
                     "Patch of the comment list: {upsert, remove, loading, error}");
  table.declareEvent("notifications.changed",
                     "Patch of the notification list: {upsert, remove, loading, error}");
  table.declareEvent("sync.changed", "The synchronisation status (see sync.getState)");
  table.declareEvent("sync.conflict",
                     "A record changed elsewhere under a local edit: {id, type, entityId, "
                     "localVersion, remoteData}");
  // description? marks the one optional field in the toast payload.
  table.declareEvent("toast", "A message for the user: {type, title, description?}");
  table.declareEvent("account.profileChanged",
                     "The profile read differs from the one before: {email, ai_credits, "
                     "has_own_ai_key} or null");
  table.declareEvent("account.exportProgress", "A data export's progress: {done, total}");
}

}  // namespace quill
