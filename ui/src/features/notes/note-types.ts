// The note record as the core sends it (column names as keys) and the patch of a
// "notes.changed" event.
export interface Note {
  id: string;
  user_id?: string;
  title: string;
  content: string;
  content_blocks?: unknown;
  content_format?: string;
  template_type?: string | null;
  tags?: string[];
  version?: number;
  synced?: boolean;
  created_at?: string;
  updated_at?: string;
  deleted_at?: string | null;
  [column: string]: unknown;
}

export interface NotesState {
  notes: Note[];
  loading: boolean;
  error: string | null;
}

export interface NotesPatch {
  upsert?: Note[];
  remove?: string[];
  loading?: boolean;
  error?: string | null;
}
