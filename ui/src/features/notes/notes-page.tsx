// "/notes": the list of notes with search and sort, the folder tree that filters it (beside
// the list on wide screens, in a side sheet on narrow ones), the template picker that starts a
// new note ("/notes?action=new" opens it at once), and the editor that replaces the list while
// a note is open. A new note is filed in the folder chosen in the list. Under the list, the notes
// other users shared with this one ("Partagées avec moi") open in the same editor.
import { useEffect, useMemo, useState } from "react";
import { Search } from "lucide-react";
import { useSearchParams } from "react-router";
import { toast } from "sonner";
import { useVirtualGrid } from "../../lib/use-virtual-grid";
import { useSessionStore } from "../auth/use-session-store";
import { SharedNotesSection } from "../collab/shared-notes-section";
import { notesInFolder } from "../folders/folder-filing";
import { FolderSelectorDialog } from "../folders/folder-selector-dialog";
import { FolderTree } from "../folders/folder-tree";
import { FolderedPage } from "../folders/foldered-page";
import { moveNote } from "../folders/move-note";
import { useFolderStore } from "../folders/use-folder-store";
import { DeleteNoteDialog } from "./delete-note-dialog";
import { NoteCard, NoteCardPlaceholder, kNoteCardHeight } from "./note-card";
import { NoteEditor, type EditorSource } from "./note-editor";
import { NoteTemplatePicker } from "./note-template-picker";
import { visibleNotes, type NoteSort } from "./note-text";
import type { NoteSummary } from "./note-types";
import { useNoteSearch } from "./use-note-search";
import { useNoteStore } from "./use-note-store";

function fetchNotes(): void {
  useNoteStore.getState().fetchNotes().catch((error) => console.error("[Notes] Error fetching notes:", error));
}

export function NotesPage() {
  const [params, setParams] = useSearchParams();
  const [editing, setEditing] = useState<EditorSource | null>(null);
  const [pickerOpen, setPickerOpen] = useState(() => params.get("action") === "new");
  const [chosenFolderId, setChosenFolderId] = useState<string | null>(null);
  // A chosen folder that has since been deleted counts as none.
  const folderId = useFolderStore((state) => (chosenFolderId && state.getFolderById(chosenFolderId) ? chosenFolderId : null));
  const refreshTick = useSessionStore((state) => state.refreshTick);

  useEffect(() => {
    if (!editing) fetchNotes();
  }, [editing, refreshTick]);

  // "/notes?id=<id>" (a search hit, a link from elsewhere) opens that note once.
  const linkedId = params.get("id");
  const [openedLinkId, setOpenedLinkId] = useState<string | null>(null);
  if (linkedId !== openedLinkId) {
    setOpenedLinkId(linkedId);
    if (linkedId) setEditing({ note: { id: linkedId } });
  }

  // "/notes?action=new" (the app's "Nouvelle note" shortcut) opens the picker once; both
  // parameters are dropped once read.
  useEffect(() => {
    if (params.has("action") || params.has("id")) setParams({}, { replace: true });
  }, [params, setParams]);

  if (editing) {
    return <NoteEditor source={editing} folderId={folderId} onClose={() => setEditing(null)} />;
  }
  const folderTree = (onChosen?: () => void) => (
    <FolderTree entityType="note" selectedFolderId={folderId}
      onSelectFolder={(id) => {
        setChosenFolderId(id);
        onChosen?.();
      }}
      onDropNote={(noteId, targetId) => void moveNote(noteId, targetId, folderId)} />
  );
  return (
    <>
      <FolderedPage title="Mes Notes" subtitle="Capturez vos idées et organisez votre pensée"
        newLabel="Nouvelle note" onNew={() => setPickerOpen(true)} tree={folderTree}>
        <NoteList folderId={folderId} onOpen={(note) => setEditing({ note })} />
        <SharedNotesSection onOpen={(shared) => setEditing({ shared })} />
      </FolderedPage>
      <NoteTemplatePicker open={pickerOpen} onClose={() => setPickerOpen(false)}
        onSelect={(template) => {
          setPickerOpen(false);
          setEditing({ template });
        }} />
    </>
  );
}

function NoteList({ folderId, onOpen }: { folderId: string | null; onOpen: (note: NoteSummary) => void }) {
  const notes = useNoteStore((state) => state.notes);
  const noteFolders = useFolderStore((state) => state.noteFolders);
  const loading = useNoteStore((state) => state.loading);
  const [search, setSearch] = useState("");
  const [sort, setSort] = useState<NoteSort>("date");
  const [deleting, setDeleting] = useState<NoteSummary | null>(null);
  const [organising, setOrganising] = useState<NoteSummary | null>(null);
  const matches = useNoteSearch(search);
  const shown = useMemo(
    () => notesInFolder(visibleNotes(notes, matches, sort), noteFolders, folderId),
    [notes, matches, sort, noteFolders, folderId],
  );

  return (
    <>
      <div className="mt-6 flex flex-wrap items-center gap-3">
        <div className="relative min-w-60 flex-1">
          <Search aria-hidden className="absolute top-2.5 left-3 h-4 w-4 text-slate-400 dark:text-slate-500" />
          <input type="search" aria-label="Rechercher une note" placeholder="Rechercher une note..."
            value={search} onChange={(e) => setSearch(e.target.value)}
            className="w-full rounded-md border border-slate-300 bg-white py-2 pr-3 pl-9 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
        </div>
        <label className="flex items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
          Trier par
          <select value={sort} onChange={(e) => setSort(e.target.value as NoteSort)}
            className="rounded-md border border-slate-300 bg-white px-2 py-2 text-sm text-slate-900 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100">
            <option value="date">Date (récent)</option>
            <option value="title">Titre (A-Z)</option>
          </select>
        </label>
      </div>
      {loading && notes.length === 0
        ? <div className="mt-6 grid gap-4 sm:grid-cols-2 lg:grid-cols-3">{Array.from({ length: 6 }, (_, i) => <NoteCardPlaceholder key={i} />)}</div>
        : <NoteGrid notes={shown} onOpen={onOpen} onDelete={setDeleting} onOrganise={setOrganising} />}
      {!(loading && notes.length === 0) && shown.length === 0 && <EmptyState searching={search.trim() !== ""} />}
      <DeleteNoteDialog note={deleting} onClose={() => setDeleting(null)} />
      <FolderSelectorDialog open={organising !== null} onOpenChange={(open) => !open && setOrganising(null)}
        entityId={organising?.id ?? ""} entityType="note" onComplete={() => toast.success("Dossiers mis à jour")} />
    </>
  );
}

const kCardGap = 16;

// The cards of the shown notes; only the rows near the viewport are in the page.
function NoteGrid({ notes, onOpen, onDelete, onOrganise }: {
  notes: NoteSummary[];
  onOpen: (note: NoteSummary) => void;
  onDelete: (note: NoteSummary) => void;
  onOrganise: (note: NoteSummary) => void;
}) {
  const [gridRef, grid] = useVirtualGrid(notes.length, kNoteCardHeight, kCardGap);
  const shown = notes.slice(grid.firstRow * grid.columns, grid.endRow * grid.columns);
  return (
    <div ref={gridRef} role="list" aria-label="Notes" className="relative mt-6" style={{ height: grid.totalHeight }}>
      <div className="absolute inset-x-0 grid" style={{
        top: grid.firstRow * (kNoteCardHeight + kCardGap),
        gap: kCardGap,
        gridTemplateColumns: `repeat(${grid.columns}, minmax(0, 1fr))`,
        gridAutoRows: kNoteCardHeight,
      }}>
        {shown.map((note, index) => (
          <div role="listitem" key={note.id} aria-posinset={grid.firstRow * grid.columns + index + 1} aria-setsize={notes.length}>
            <NoteCard note={note} onOpen={onOpen} onDelete={onDelete} onOrganise={onOrganise} />
          </div>
        ))}
      </div>
    </div>
  );
}

function EmptyState({ searching }: { searching: boolean }) {
  const [title, text] = searching
    ? ["Aucune note trouvée", "Essayez de modifier votre recherche."]
    : ["Aucune note", "Commencez par créer votre première note pour capturer vos idées."];
  return (
    <div className="mt-12 text-center">
      <h2 className="text-lg font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
      <p className="mt-1 text-slate-600 dark:text-slate-400">{text}</p>
    </div>
  );
}
