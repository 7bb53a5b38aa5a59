// The notes page's "Partagées avec moi": the notes other users shared with this one; choosing
// one opens it in the note editor with what its share allows.
import type { Note, SharedItem } from "../../stores/record-types";
import { noteDate, noteTitle } from "../notes/note-text";
import { SharedWithMeSection } from "./shared-with-me-section";
import { useSharedWithMe } from "./use-shared-with-me";

export type SharedNote = SharedItem & { note: Note };

export function SharedNotesSection({ onOpen }: { onOpen: (item: SharedNote) => void }) {
  const shared = useSharedWithMe();
  const notes = shared.items.filter((item): item is SharedNote => item.note !== undefined);
  return (
    <SharedWithMeSection shared={shared} items={notes} renderItem={(item, owner) => (
      <button type="button" onClick={() => onOpen(item)}
        className="flex min-w-0 flex-1 flex-col items-start text-left focus-visible:outline-2 focus-visible:outline-blue-600">
        <span className="w-full truncate font-medium text-slate-900 hover:underline dark:text-slate-100">{noteTitle(item.note)}</span>
        <span className="w-full truncate text-xs text-slate-500 dark:text-slate-400">
          {[owner && "Par " + owner, noteDate(item.note.updated_at)].filter(Boolean).join(" · ")}
        </span>
      </button>
    )} />
  );
}
