// The records the core's stores send (column names as keys), the patches of their
// "<area>.changed" events and the synchronisation status.
export interface StoredRecord {
  id: string;
  user_id?: string;
  version?: number;
  synced?: boolean;
  created_at?: string;
  updated_at?: string;
  deleted_at?: string | null;
  [column: string]: unknown;
}

export interface Note extends StoredRecord {
  title: string;
  content: string;
  content_blocks?: unknown;
  content_format?: string;
  template_type?: string | null;
  tags?: string[];
}

// What the notes list receives of a note: no text, but its preview and length, computed by the
// core. The whole note is read when it opens (`refreshNote`).
export interface NoteSummary extends StoredRecord {
  title: string;
  preview: string;
  content_length: number;
  template_type?: string | null;
}

export type TaskStatus = "todo" | "in-progress" | "done";
export type TaskPriority = "low" | "medium" | "high";

export interface Task extends StoredRecord {
  title: string;
  description?: string | null;
  status: TaskStatus;
  priority: TaskPriority;
  parent_task_id?: string | null;
  due_date?: string | null;
  start_time?: string | null;
  end_time?: string | null;
  all_day?: boolean | null;
  completed_at?: string | null;
  recurrence_rule?: string | null;
  recurrence_end_date?: string | null;
  recurrence_exceptions?: string[];
  github_url?: string | null;
  ai_generated?: boolean;
  ai_prompts?: string[];
  tags?: string[];
  board_id?: string | null;
  column_id?: string | null;
  board_position?: number | null;
}

export type NotificationChannel = "browser" | "email" | "both";

// A reminder of a task: no version and no soft deletion (deleting removes it).
export interface Reminder extends StoredRecord {
  task_id: string;
  reminder_time: string;
  notification_type: NotificationChannel;
  is_sent: boolean;
  is_dismissed: boolean;
}

// A reminder that is due now (or came due while the app was closed), with what the
// notification shows of its task.
export interface DueReminder {
  reminder: Reminder;
  task: { id: string; title: string; due_date: string | null };
}

export type RecurrenceFrequency = "daily" | "weekly" | "monthly" | "yearly";

// How a task or time block repeats; `weekdays` 0 = Sunday … 6 = Saturday, ascending.
export interface RecurrencePattern {
  frequency: RecurrenceFrequency;
  interval: number;
  weekdays?: number[];
  monthday?: number;
  count?: number;
  until?: string;
}

// A GitHub/GitLab issue, pull request or merge request address taken apart; `url` is the
// address rebuilt from its checked parts (the only one ever opened).
export interface GitLink {
  url: string;
  platform: "github" | "gitlab";
  resourceType: "issue" | "pull_request" | "merge_request";
  project: string;
  number: number;
}

export interface GitUser { username: string; avatar_url: string }

// What the link preview shows of an issue, pull request or merge request.
export interface GitMetadata {
  url: string;
  platform: "github" | "gitlab";
  resourceType: "issue" | "pull_request" | "merge_request";
  title: string;
  status: string;
  state: string;
  labels: { name: string; color?: string }[];
  author: GitUser;
  assignees: GitUser[];
  createdAt: string;
  updatedAt: string;
  metadata: Record<string, unknown>;
}

export interface Folder extends StoredRecord {
  name: string;
  description?: string | null;
  parent_folder_id?: string | null;
  color?: string | null;
  icon?: string | null;
}

export interface Tag extends StoredRecord {
  name: string;
  description?: string | null;
  color: string;
  icon?: string | null;
  is_favorite: boolean;
  usage_count: number;
}

// A span of the user's day reserved for some work, optionally for a task; a recurring block
// repeats by its rule text, `recurrence_exceptions` lists occurrence dates (ISO 8601) skipped.
export interface TimeBlock extends StoredRecord {
  title: string;
  description?: string | null;
  start_time: string;
  end_time: string;
  color: string;
  is_locked: boolean;
  is_recurring: boolean;
  recurrence_rule?: string | null;
  recurrence_end_date?: string | null;
  recurrence_exceptions?: string[];
  task_id?: string | null;
}

// What the calendar shows of a task or a time block (one per occurrence of a series).
export interface CalendarEvent {
  id: string;
  title: string;
  start: string;
  end: string;
  allDay: boolean;
  resource: {
    type: "task" | "time-block";
    taskId?: string | null;
    timeBlockId?: string;
    priority?: TaskPriority;
    status?: TaskStatus;
    color: string;
    recurrenceRule?: string | null;
    isRecurringInstance?: boolean;
    instanceDate?: string;
  };
}

export interface CalendarFilters {
  showTasks?: boolean;
  showTimeBlocks?: boolean;
  showHighPriority?: boolean;
  showMediumPriority?: boolean;
  showLowPriority?: boolean;
}

// A focused work period that ended (ran out or was stopped), optionally for a task.
export interface PomodoroSession extends StoredRecord {
  user_id: string;
  task_id?: string | null;
  session_type: "work";
  duration_minutes: number;
  completed_at: string;
  was_interrupted: boolean;
  created_at: string;
}

// A task's planned minutes (its time blocks) next to its focused minutes (its work sessions).
export interface TaskTime {
  taskId: string;
  title: string;
  plannedMinutes: number;
  actualMinutes: number;
  blockCount: number;
  sessionCount: number;
}

// Count and minutes of work sessions over some span.
export interface SessionFigures {
  sessions: number;
  minutes: number;
}

// Everything the pomodoro statistics page shows; days are the user's local calendar days.
export interface PomodoroStatistics {
  today: SessionFigures;
  week: SessionFigures;           // Monday to Sunday of the current week
  total: SessionFigures;          // every recorded work session
  completed: number;              // sessions not interrupted
  completionRate: number;         // whole percent, 0 when there is none
  days: (SessionFigures & { date: string })[];  // the last seven days, oldest first, "yyyy-MM-dd"
  recent: PomodoroSession[];      // the ten newest sessions
  plannedVsActual: TaskTime[];    // tasks with blocks or sessions, most planned first
}

export type BoardTemplateType = "scrum" | "kanban" | "custom";

// A kanban board. Tasks are placed on it by their own board_id, column_id and board_position.
export interface Board extends StoredRecord {
  title: string;
  description?: string | null;
  color: string;
  is_default: boolean;
  template_type?: BoardTemplateType | null;
}

// A column of a board; `position` orders them left to right (0-based). A `wip_limit` absent or 0
// means no limit; tasks moved into a done column become done.
export interface BoardColumn extends StoredRecord {
  board_id: string;
  title: string;
  position: number;
  color: string;
  wip_limit?: number | null;
  is_done_column: boolean;
}

export interface ColumnFigure { columnId: string; columnTitle: string; color: string }

// A board's flow figures, computed by the core from the local tasks. Averages are null when no
// task can be measured.
export interface BoardMetrics {
  totalTasks: number;
  completedTasks: number;
  inProgressTasks: number;
  avgCycleTimeHours: number | null;
  avgLeadTimeHours: number | null;
  throughput: number;
  wipViolations: (ColumnFigure & { currentCount: number; wipLimit: number })[];
  columnDistribution: (ColumnFigure & { taskCount: number })[];
}

// id of a note or task -> ids of the folders or tags it is linked to.
export type LinkMap = Record<string, string[]>;

// A change of a mirrored list: records replaced or added, ids removed, and keyed maps whose
// changed entries are given (null removes an entry).
export interface ListPatch<R extends StoredRecord> {
  upsert?: R[];
  remove?: string[];
  loading?: boolean;
  error?: string | null;
  [map: string]: unknown;
}

export interface FailedChange {
  id: number;
  entity_type: string;
  entity_id: string;
  operation: string;
  name: string;
  error: string;
  timestamp: string;
}

export interface SyncConflict {
  id: string;
  type: string;
  entityId: string;
  localVersion: number;
  remoteData: StoredRecord;
}

export interface SyncStatus {
  pending: number;
  failed: number;
  failedEntries: FailedChange[];
  isSyncing: boolean;
  lastSyncTime: string | null;
  lastResult: { ok: boolean; pending: number; at: string } | null;
  conflicts: SyncConflict[];
  isOnline: boolean;
  wasOffline: boolean;      // the backend came back after being unreachable
  lastChange: string | null; // when reachability last flipped
}

export interface CoreToast {
  type: "error" | "success" | "info";
  title: string;
  description?: string;
}

// Sharing, comments and notifications.
export type ResourceType = "note" | "task";
export type SharePermission = "read" | "write" | "admin";

// A note or task shared by its owner with another user.
export interface Share extends StoredRecord {
  resource_type: ResourceType;
  resource_id: string;
  owner_id: string;
  shared_with_user_id: string;
  permission: SharePermission;
}

// A comment on a note or task; `mentions` are the ids of the users it names.
export interface ResourceComment extends StoredRecord {
  resource_type: ResourceType;
  resource_id: string;
  user_id: string;
  content: string;
  parent_comment_id?: string | null;
  mentions: string[];
  is_edited: boolean;
  edited_at?: string | null;
}

// What another user did that concerns the signed-in user ("share", "mention", ...).
export interface ResourceNotification extends StoredRecord {
  user_id: string;
  resource_type: ResourceType;
  resource_id: string;
  notification_type: string;
  actor_id: string;
  content: string;
  read: boolean;
  read_at?: string | null;
}

// A user as the directory shows them to others.
export interface DirectoryUser {
  id: string;
  email: string;
  full_name: string | null;
  avatar_url: string | null;
}

// A note or task another user shared with the signed-in user, with the share that grants it
// (`note` for a shared note, `task` for a shared task).
export interface SharedItem {
  share: Share;
  note?: Note;
  task?: Task;
}

// Another user present in a note's collaboration channel.
export interface CollabPeer {
  user_id: string;
  name: string;
  color: string;
  can_edit: boolean;
}

// Project templates: the skeleton of a project (folders, tasks, notes, checklist).
export type TemplateComplexity = "simple" | "medium" | "complex";
export interface TemplateStructure {
  folders: { name: string; description?: string }[];
  tasks: { title: string; description?: string; priority?: "low" | "medium" | "high"; status?: TaskStatus; tags?: string[] }[];
  notes: { title: string; content?: string; tags?: string[] }[];
  checklist: string[];
}
export interface ProjectTemplate extends StoredRecord {
  user_id: string;
  name: string;
  description?: string | null;
  category: string;
  icon: string;
  color: string;
  structure: TemplateStructure;
  tags: string[];
  ai_prompt?: string | null;
  complexity_estimate: TemplateComplexity;
  duration_estimate?: number | null;
  is_public: boolean;
  is_predefined: boolean;
  is_community: boolean;
  usage_count: number;
  favorite_count: number;
}
// What a template is written with (the author, counts and flags are the system's).
export type TemplateInput = Partial<Pick<ProjectTemplate, "name" | "description" | "category" | "icon" | "color" | "structure" | "tags" | "ai_prompt" | "complexity_estimate" | "duration_estimate" | "is_public">>;
export interface TemplateFavorite extends StoredRecord {
  user_id: string;
  template_id: string;
}

// A recording made for a note, with its transcription and analysis.
export type VoiceNoteStatus = "uploading" | "completed";
export interface VoiceNote extends StoredRecord {
  user_id: string;
  note_id: string;
  title: string;
  audio_url: string;
  audio_file_size: number;
  duration: number;
  status: VoiceNoteStatus;
  tags: string[];
  transcription?: string | null;
  transcription_timestamps?: { start: number; end: number; text: string }[] | null;
  language?: string | null;
  ai_summary?: string | null;
  extracted_tasks?: unknown[] | null;
}
