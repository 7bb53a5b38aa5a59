// Registration of every bridge method and event, one function per area (docs/bridge.md).
// Each method is bound with its arguments and a one-line description; handlers run on the
// event loop. Called once while the Workspace is built.
#pragma once

#include <boost/asio/thread_pool.hpp>
#include <functional>
#include <string>

#include "bridge/method_table.h"

namespace quill {

class AccountService;
class AdminProcedures;
class BackendClient;
class BoardStore;
class CollaborationStore;
class ColumnStore;
class FolderStore;
class MaintenanceService;
class NoteChannels;
class NoteStore;
class NotificationStore;
class SyncService;
class TagStore;
class TaskStore;
class TemplateFavoriteStore;
class TemplateStore;
class TimeBlockStore;
class VoiceNoteStore;
class AiClient;
class PersonalSettings;
class PomodoroStore;
class GitMetadataService;
class ReminderStore;
class SharedItems;
struct CoreParts;
class EventSink;
namespace updater {
class UpdateService;
}

void registerAppMethods(MethodTable& table, BackendClient& backend, std::string platform);
void registerAuthMethods(MethodTable& table, BackendClient& backend);
void registerNoteMethods(MethodTable& table, NoteStore& notes);
void registerFolderMethods(MethodTable& table, FolderStore& folders);
void registerTagMethods(MethodTable& table, TagStore& tags);
void registerTaskMethods(MethodTable& table, TaskStore& tasks);
void registerReminderMethods(MethodTable& table, ReminderStore& reminders);
// timeblocks.* and calendar.getEvents
void registerTimeBlockMethods(MethodTable& table, TimeBlockStore& blocks, TaskStore& tasks);
// pomodoro.*: work sessions, their statistics, a task's planned and focused minutes
void registerPomodoroMethods(MethodTable& table, PomodoroStore& sessions, TimeBlockStore& blocks,
                             TaskStore& tasks);
// ai.*: the AI service's answers as {status, body}
void registerAiMethods(MethodTable& table, AiClient& ai);
void registerSettingsMethods(MethodTable& table, PersonalSettings& settings);
// boards.* and columns.*
void registerBoardMethods(MethodTable& table, BoardStore& boards, ColumnStore& columns);
// recurrence.*: rule text <-> pattern, description, occurrences
void registerRecurrenceMethods(MethodTable& table);
void registerGitMethods(MethodTable& table, GitMetadataService& git);
void registerSyncMethods(MethodTable& table, SyncService& sync);
void registerAccountMethods(MethodTable& table, AccountService& account);
void registerMaintenanceMethods(MethodTable& table, MaintenanceService& maintenance);
void registerAdminMethods(MethodTable& table, AdminProcedures& admin);
void registerCollaborationMethods(MethodTable& table, CollaborationStore& store);
void registerNotificationMethods(MethodTable& table, NotificationStore& notifications);
// templates.*, templateCatalogue.* and templateFavorites.*
void registerTemplateMethods(MethodTable& table, TemplateStore& templates,
                             TemplateFavoriteStore& favorites);
// voiceNotes.*
void registerVoiceMethods(MethodTable& table, VoiceNoteStore& voiceNotes);
// shares.sharedWithMe / saveSharedNote / updateSharedTask and collab.*
void registerSharedMethods(MethodTable& table, SharedItems& shared, NoteChannels& channels,
                           BackendClient& backend);
// updater.*: `service` is null outside the desktop edition; `restart` ends the program and
// starts it again.
void registerUpdaterMethods(MethodTable& table, updater::UpdateService* service,
                            boost::asio::thread_pool& pool, EventSink& events,
                            std::function<void()> restart);
// Every area above, and the events the core emits.
void registerAllMethods(MethodTable& table, CoreParts& core, const std::string& platform);

}  // namespace quill
