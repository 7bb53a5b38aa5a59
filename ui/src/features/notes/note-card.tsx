// NoteCard: one note of the list with its title, date, preview, folder badges, length and sync
// badge; a click (or Enter) opens it, and its buttons file it in folders, edit or delete it. The
// card can be dragged onto a folder of the tree.
import { FolderOpen, Pencil, Trash2 } from "lucide-react";
import { Button } from "../../components/ui/button";
import { startNoteDrag } from "../folders/drag-types";
import { NoteFolderBadges } from "../folders/note-folder-badges";
import { noteDate, notePreview, noteTitle } from "./note-text";
import type { Note } from "./note-types";

export interface NoteCardProps {
  note: Note;
  onOpen: (note: Note) => void;
  onDelete: (note: Note) => void;
  onOrganise: (note: Note) => void;
}

export function NoteCard({ note, onOpen, onDelete, onOrganise }: NoteCardProps) {
  const title = noteTitle(note);
  const length = typeof note.content_length === "number" ? note.content_length : (note.content ?? "").length;
  return (
    <article
      aria-label={title}
      className="flex cursor-pointer flex-col gap-2 rounded-lg border border-slate-200 bg-white p-4 hover:shadow-md dark:border-slate-700 dark:bg-slate-900"
      onClick={() => onOpen(note)}
      draggable
      onDragStart={(event) => startNoteDrag(event.dataTransfer, note.id)}
    >
      <div className="flex items-start justify-between gap-2">
        <h3 className="min-w-0 font-semibold break-words text-slate-900 dark:text-slate-100">{title}</h3>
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
      <p className="text-sm break-words text-slate-700 dark:text-slate-300">{typeof note.preview === "string" ? note.preview : notePreview(note.content ?? "")}</p>
      <NoteFolderBadges noteId={note.id} />
      <div className="mt-auto flex items-center justify-between text-xs text-slate-500 dark:text-slate-400">
        <span>{length + " caractères"}</span>
        {note.synced === false && (
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-amber-800 dark:bg-amber-950 dark:text-amber-300">Non synchronisé</span>
        )}
      </div>
    </article>
  );
}

export function NoteCardPlaceholder() {
  return <div aria-hidden className="h-36 animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />;
}
