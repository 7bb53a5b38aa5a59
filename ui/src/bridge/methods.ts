// Every core method the UI may call and every event it may hear, typed: a method's arguments
// and value, an event's payload. The core lists its own methods and events with their
// arguments, and a core test checks this file against that list in both directions, so keep
// one entry per line in the shape `"area.method": { args: {...}; value: ... };`.
import type { AuthChange, Session, User } from "../features/auth/auth-types";
import type {
  CoreToast, DueReminder, Folder, GitLink, GitMetadata, ListPatch, Note, NoteSummary, RecurrencePattern, Reminder, StoredRecord, Task, SyncConflict, SyncStatus, Tag,
} from "../stores/record-types";

type None = Record<string, never>;
type NotesState = { notes: NoteSummary[]; loading: boolean; error: string | null };
type TasksState = { tasks: Task[]; loading: boolean; error: string | null };
type RemindersState = { reminders: Reminder[]; loading: boolean; error: string | null };
type ReminderInput = { task_id: string; reminder_time: string; notification_type: Reminder["notification_type"]; is_sent?: boolean; is_dismissed?: boolean };
type FoldersState = { folders: Folder[]; loading: boolean; error: string | null; noteFolders: Record<string, string[]>; taskFolders: Record<string, string[]> };
type TagsState = { tags: Tag[]; loading: boolean; error: string | null; noteTags: Record<string, string[]>; taskTags: Record<string, string[]> };
type AuthReply = { user: User | null; session: Session | null };
type FolderInput = { name: string; description?: string | null; parent_folder_id?: string | null; color?: string | null; icon?: string | null };
type TagInput = { name: string; description?: string | null; color?: string; icon?: string | null; is_favorite?: boolean };
type MethodList = { methods: { name: string; description: string; args: { name: string; type: string; required: boolean; default?: unknown }[] }[]; events: { name: string; description: string }[] };
type Profile = { email: string; ai_credits: number; has_own_ai_key: boolean };
type AccountOverview = { email: string; email_confirmed: boolean; created_at: string; task_count: number; note_count: number };
type Activity = { id: string; activity_type: string; description: string | null; metadata: Record<string, unknown> | null; ip_address: string | null; user_agent: string | null; is_suspicious: boolean; created_at: string };
type SignIn = { id: string; status: string; failure_reason: string | null; ip_address: string | null; user_agent: string | null; device_name: string | null; device_type: string | null; browser: string | null; os: string | null; is_suspicious: boolean; created_at: string };
type ExportFile = { fileName: string; mimeType: string; content: string };
type QueueEntryView = { id: number; entity_type: string; entity_id: string; operation: string; name: string; timestamp: string; retry_count: number; state: "pending" | "failed"; last_error: string };
type LocalFigures = { tables: { name: string; count: number }[]; databaseBytes: number };
type SlowQuery = { query: string; calls: number; total_time: number; mean_time: number; max_time: number; stddev_time: number };
type TableSize = { table_name: string; total_size: string; table_size: string; indexes_size: string; row_count: number };
type MissingIndex = { table_name: string; index_suggestion: string; scans: number; tuples_read: number; tuples_fetched: number };

export interface Methods {
  "app.version": { args: None; value: string };
  "app.platform": { args: None; value: string };
  "app.isOnline": { args: None; value: boolean };
  "app.describe": { args: None; value: MethodList };
  "auth.signUp": { args: { email: string; password: string; emailRedirectTo?: string }; value: AuthReply };
  "auth.exchangeCodeForSession": { args: { authCode: string }; value: AuthReply };
  "auth.signInWithPassword": { args: { email: string; password: string }; value: AuthReply };
  "auth.signOut": { args: None; value: null };
  "auth.getUser": { args: None; value: { user: User | null } };
  "auth.getSession": { args: None; value: { session: Session | null } };
  "auth.resend": { args: { type: string; email: string }; value: null };
  "notes.getState": { args: None; value: NotesState };
  "notes.fetchNotes": { args: None; value: null };
  "notes.addNote": { args: { note: Partial<Note>; folderId?: string; wait?: boolean }; value: Note };
  "notes.updateNote": { args: { id: string; changes: Partial<Note>; wait?: boolean }; value: Note };
  "notes.deleteNote": { args: { id: string }; value: null };
  "notes.refreshNote": { args: { id: string }; value: Note | null };
  "notes.searchNotes": { args: { text: string }; value: string[] };
  "notes.syncNotes": { args: None; value: null };
  "tasks.getState": { args: None; value: TasksState };
  "tasks.fetchTasks": { args: None; value: null };
  "tasks.addTask": { args: { task: Partial<Task>; folderId?: string }; value: string };
  "tasks.updateTask": { args: { id: string; changes: Partial<Task> }; value: null };
  "tasks.deleteTask": { args: { id: string }; value: null };
  "tasks.moveTaskOptimistic": { args: { id: string; changes: Partial<Task> }; value: null };
  "tasks.checkAndCompleteParentTask": { args: { parentId: string }; value: null };
  "tasks.syncTasks": { args: None; value: null };
  "reminders.getState": { args: None; value: RemindersState };
  "reminders.fetchReminders": { args: None; value: null };
  "reminders.addReminder": { args: { reminder: ReminderInput }; value: string };
  "reminders.updateReminder": { args: { id: string; changes: Partial<Reminder> }; value: null };
  "reminders.deleteReminder": { args: { id: string }; value: null };
  "reminders.dismissReminder": { args: { id: string }; value: null };
  "reminders.getUpcomingReminders": { args: { hours?: number }; value: Reminder[] };
  "reminders.dueReminders": { args: None; value: DueReminder[] };
  "reminders.syncReminders": { args: None; value: null };
  "recurrence.patternToRRule": { args: { pattern: RecurrencePattern; start: string; timeZone?: string }; value: string };
  "recurrence.rRuleToPattern": { args: { rule: string; timeZone?: string }; value: RecurrencePattern | null };
  "recurrence.describe": { args: { pattern?: RecurrencePattern; rule?: string; timeZone?: string }; value: string };
  "recurrence.generateInstances": { args: { rule: string; rangeStart: string; rangeEnd: string; limit?: number; timeZone?: string }; value: string[] };
  "git.parseLink": { args: { url: string }; value: GitLink | null };
  "git.fetchGitMetadata": { args: { url: string }; value: GitMetadata | null };
  "folders.getState": { args: None; value: FoldersState };
  "folders.fetchFolders": { args: None; value: null };
  "folders.addFolder": { args: { folder: FolderInput }; value: string };
  "folders.updateFolder": { args: { id: string; changes: Partial<Folder> }; value: null };
  "folders.deleteFolder": { args: { id: string }; value: null };
  "folders.addNoteToFolder": { args: { noteId: string; folderId: string }; value: null };
  "folders.addTaskToFolder": { args: { taskId: string; folderId: string }; value: null };
  "folders.removeNoteFromFolder": { args: { noteId: string; folderId: string }; value: null };
  "folders.removeTaskFromFolder": { args: { taskId: string; folderId: string }; value: null };
  "folders.getNoteFolders": { args: { noteId: string }; value: string[] };
  "folders.getTaskFolders": { args: { taskId: string }; value: string[] };
  "folders.getRootFolders": { args: None; value: Folder[] };
  "folders.getChildFolders": { args: { folderId: string }; value: Folder[] };
  "folders.getFolderById": { args: { id: string }; value: Folder | null };
  "folders.syncFolders": { args: None; value: null };
  "tags.getState": { args: None; value: TagsState };
  "tags.fetchTags": { args: None; value: null };
  "tags.addTag": { args: { tag: TagInput }; value: string };
  "tags.updateTag": { args: { id: string; changes: Partial<Tag> }; value: null };
  "tags.deleteTag": { args: { id: string }; value: null };
  "tags.toggleFavorite": { args: { id: string }; value: null };
  "tags.addNoteTag": { args: { noteId: string; tagId: string }; value: null };
  "tags.addTaskTag": { args: { taskId: string; tagId: string }; value: null };
  "tags.removeNoteTag": { args: { noteId: string; tagId: string }; value: null };
  "tags.removeTaskTag": { args: { taskId: string; tagId: string }; value: null };
  "tags.setNoteTags": { args: { noteId: string; tagIds: string[] }; value: null };
  "tags.setTaskTags": { args: { taskId: string; tagIds: string[] }; value: null };
  "tags.getOrCreateTag": { args: { name: string; color?: string }; value: string };
  "tags.getNoteTags": { args: { noteId: string }; value: string[] };
  "tags.getTaskTags": { args: { taskId: string }; value: string[] };
  "tags.getTagById": { args: { id: string }; value: Tag | null };
  "tags.getTagByName": { args: { name: string }; value: Tag | null };
  "tags.getFavoriteTags": { args: None; value: Tag[] };
  "tags.getPopularTags": { args: { limit?: number }; value: Tag[] };
  "tags.searchTags": { args: { text: string }; value: Tag[] };
  "sync.getState": { args: None; value: SyncStatus };
  "sync.synchronize": { args: None; value: { ok: boolean; pending: number; ignored?: boolean } };
  "sync.retryFailed": { args: { id?: number }; value: null };
  "sync.discardFailed": { args: { id: number }; value: null };
  "sync.resolveConflict": { args: { id: string; keepLocal: boolean }; value: null };
  "account.getProfile": { args: None; value: Profile | null };
  "account.getOverview": { args: None; value: AccountOverview };
  "account.changePassword": { args: { currentPassword: string; newPassword: string }; value: null };
  "account.listActivities": { args: { limit: number; type?: string; suspiciousOnly?: boolean }; value: Activity[] };
  "account.listSignIns": { args: { limit: number }; value: SignIn[] };
  "account.exportData": { args: { format: "json" | "csv" }; value: ExportFile[] };
  "account.deleteAccount": { args: { confirmation: string }; value: null };
  "maintenance.getQueue": { args: None; value: QueueEntryView[] };
  "maintenance.clearQueue": { args: None; value: { cleared: number } };
  "maintenance.getLocalFigures": { args: None; value: LocalFigures };
  "maintenance.clearLocalData": { args: None; value: null };
  "admin.getSlowQueries": { args: { minDurationMs: number }; value: SlowQuery[] };
  "admin.getTableSizes": { args: None; value: TableSize[] };
  "admin.getMissingIndexes": { args: None; value: MissingIndex[] };
  "admin.refreshMaterializedViews": { args: None; value: null };
  "admin.cleanupSoftDeleted": { args: None; value: { table_name: string; deleted_count: number }[] };
}

export interface Events {
  "auth.changed": AuthChange;
  "connectivity.changed": { isOnline: boolean };
  "notes.changed": ListPatch<NoteSummary>;
  "tasks.changed": ListPatch<Task>;
  "folders.changed": ListPatch<Folder>;
  "reminders.changed": ListPatch<Reminder>;
  "tags.changed": ListPatch<Tag>;
  "sync.changed": SyncStatus;
  "sync.conflict": SyncConflict;
  "toast": CoreToast;
  "account.profileChanged": Profile | null;
  "account.exportProgress": { done: number; total: number };
}

export type MethodName = keyof Methods;
export type Args<M extends MethodName> = Methods[M]["args"];
export type Value<M extends MethodName> = Methods[M]["value"];
export type EventName = keyof Events;
export type Payload<E extends EventName> = Events[E];
// The arguments of a call: optional when the method takes none or only optional ones.
export type CallArgs<M extends MethodName> = None extends Args<M> ? [args?: Args<M>] : Partial<Args<M>> extends Args<M> ? [args?: Args<M>] : [args: Args<M>];

export type { StoredRecord };
export type { Profile, AccountOverview, Activity, SignIn, ExportFile, QueueEntryView, LocalFigures, SlowQuery, TableSize, MissingIndex };
