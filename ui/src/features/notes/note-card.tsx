// NoteCard: one note of the list with its title, date, preview, folder and tag badges, length
// and sync badge; a click (or Enter) opens it, and its buttons file it in folders, edit or delete
// it. The card can be dragged onto a folder of the tree. Every card has the same height, so the
// list can render only the rows in view.
import { FolderOpen, Pencil, Trash2 } from "lucide-react";
import { Button } from "../../components/ui/button";
import { startNoteDrag } from "../folders/drag-types";
import { NoteFolderBadges } from "../folders/note-folder-badges";
import { NoteTagBadges } from "./note-tag-badges";
import { noteDate, noteTitle } from "./note-text";
import type { NoteSummary } from "./note-types";

export const kNoteCardHeight = 240;

export interface NoteCardProps {
  note: NoteSummary;
  onOpen: (note: NoteSummary) => void;
  onDelete: (note: NoteSummary) => void;
  onOrganise: (note: NoteSummary) => void;
}

export function NoteCard({ note, onOpen, onDelete, onOrganise }: NoteCardProps) {
  const title = noteTitle(note);
  return (
    <article
      aria-label={title}
      style={{ height: kNoteCardHeight }}
      className="flex cursor-pointer flex-col gap-2 overflow-hidden rounded-lg border border-slate-200 bg-white p-4 hover:shadow-md dark:border-slate-700 dark:bg-slate-900"
      onClick={() => onOpen(note)}
      draggable
      onDragStart={(event) => startNoteDrag(event.dataTransfer, note.id)}
    >
      <div className="flex items-start justify-between gap-2">
        <h3 className="line-clamp-2 min-w-0 font-semibold break-words text-slate-900 dark:text-slate-100">{title}</h3>
        <div className="flex shrink-0 gap-1" onClick={(event) => event.stopPropagation()}>
          <Button variant="ghost" className="px-2 py-1" title="Organiser" onClick={() => onOrganise(note)}>
            <FolderOpen aria-hidden className="h-4 w-4" />
          </Button>
          <Button variant="ghost" className="px-2 py-1" title="Modifier" onClick={() => onOpen(note)}>
            <Pencil aria-hidden className="h-4 w-4" />
          </Button>
          <Button variant="ghostDanger" className="px-2 py-1" title="Supprimer" onClick={() => onDelete(note)}>
            <Trash2 aria-hidden className="h-4 w-4" />
          </Button>
        </div>
      </div>
      <p className="text-xs text-slate-500 dark:text-slate-400">{noteDate(note.updated_at)}</p>
      <p className="line-clamp-3 text-sm break-words text-slate-700 dark:text-slate-300">{note.preview}</p>
      <NoteFolderBadges noteId={note.id} />
      <NoteTagBadges noteId={note.id} />
      <div className="mt-auto flex items-center justify-between text-xs text-slate-500 dark:text-slate-400">
        <span>{(note.content_length ?? 0) + " caractères"}</span>
        {note.synced === false && (
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-amber-800 dark:bg-amber-950 dark:text-amber-300">Non synchronisé</span>
        )}
      </div>
    </article>
  );
}

export function NoteCardPlaceholder() {
  return <div aria-hidden style={{ height: kNoteCardHeight }} className="animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />;
}
