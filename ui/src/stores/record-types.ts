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
