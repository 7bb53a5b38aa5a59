// NoteEditor: edits one note (or a new one from a template): title field, block editor, save
// status, AI commands, tag bar (at most 10 tags), sharing and comments of a saved note,
// Markdown export and import, save on request. A stored note is read again from the
// store before it is shown. Changes are saved 1000 ms after the last one through the note
// store; a new note gets its UUID at its first save. Closing saves what is still pending.
import { useEffect, useRef, useState } from "react";
import { ArrowLeft, Save, Tags } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { appendMarkdownToEditor, appendMarkdownToNote, registerOpenEditor } from "../editor/append-markdown";
import type { BlockEditorHandle } from "../editor/block-editor";
import { LazyBlockEditor } from "../editor/lazy-block-editor";
import { deserializeBlocks, serializeBlocks, type BlockEnvelope } from "../editor/markdown-blocks";
import { MarkdownFileButtons } from "../editor/markdown-file-buttons";
import { NoteAiControls } from "../note-ai/note-ai-controls";
import { CollaborationButtons } from "../sharing/collaboration-buttons";
import { TagInput } from "../tags/tag-input";
import { useTagStore } from "../tags/use-tag-store";
import { Autosave } from "./autosave";
import type { NoteTemplate } from "./note-templates";
import { kUntitled } from "./note-text";
import type { Note } from "./note-types";
import { saveStatusText } from "./save-status";
import { useNoteStore } from "./use-note-store";
import { newUuid } from "./uuid";

// A stored note (only its id is used: the editor reads the whole note from the store) or a template.
export type EditorSource = { note: Pick<Note, "id"> } | { template: NoteTemplate };

export interface NoteEditorProps {
  source: EditorSource;
  folderId?: string | null;
  onClose: () => void;
}

// What is saved: the title, the Markdown text, the block document (absent until the editor
// reports one for a note stored without blocks) and the note's tags.
interface Draft {
  title: string;
  content: string;
  blocks: BlockEnvelope | null;
  tagIds: string[];
}

const kMaxTags = 10;

interface Opening {
  draft: Draft;
  id: string | null;
  templateId: string | null;
  lastSaved: Date | null;
  ownerId: string | null;  // a new note's owner is the signed-in user
}

const kStatusRefreshMs = 15000;

function fromNote(note: Note): Opening {
  const blocks = deserializeBlocks(note.content_blocks);
  return {
    draft: {
      title: note.title ?? "", content: note.content ?? "", blocks: blocks?.length ? serializeBlocks(blocks) : null,
      tagIds: useTagStore.getState().getNoteTags(note.id),
    },
    id: note.id, templateId: note.template_type ?? null, lastSaved: note.updated_at ? new Date(note.updated_at) : null,
    ownerId: note.user_id ?? null,
  };
}

function fromTemplate(template: NoteTemplate): Opening {
  const today = new Date();
  return {
    draft: { title: template.defaultTitle(today), content: template.defaultContent(today), blocks: null, tagIds: [] },
    id: null, templateId: template.id, lastSaved: null, ownerId: null,
  };
}

// A draft is saved once its title, its text or its block document is not empty.
const worthSaving = (draft: Draft) =>
  draft.title.trim() !== "" || draft.content.trim() !== "" || (draft.blocks?.blocks.length ?? 0) > 0;

export function NoteEditor({ source, folderId, onClose }: NoteEditorProps) {
  const [opening, setOpening] = useState<Opening | null>(() => ("template" in source ? fromTemplate(source.template) : null));
  const noteId = "note" in source ? source.note.id : null;
  const closeEditor = useRef(onClose);
  useEffect(() => {
    closeEditor.current = onClose;
  }, [onClose]);

  useEffect(() => {
    if (!noteId) return;
    let current = true;
    const notFound = () => {
      toast.error("Note introuvable");
      closeEditor.current();
    };
    useNoteStore.getState().refreshNote(noteId)
      .then((note) => {
        if (!current) return;
        if (note) setOpening(fromNote(note));
        else notFound();
      })
      .catch((error) => {
        console.error("[NoteEditor] Error reading note:", error);
        if (current) notFound();
      });
    return () => {
      current = false;
    };
  }, [noteId]);

  if (!opening) {
    return (
      <section aria-label="Éditeur de note" aria-busy className="flex flex-col gap-4">
        <div className="flex items-center gap-3">
          <Button variant="ghost" title="Retour" onClick={onClose}>
            <ArrowLeft aria-hidden className="h-5 w-5" />
          </Button>
          <p role="status" className="text-sm text-slate-500 dark:text-slate-400">Chargement de la note...</p>
        </div>
      </section>
    );
  }
  return <OpenNote opening={opening} folderId={folderId} onClose={onClose} />;
}

function OpenNote({ opening, folderId, onClose }: { opening: Opening; folderId?: string | null; onClose: () => void }) {
  const [draft, setDraft] = useState(opening.draft);
  const [noteId, setNoteId] = useState(opening.id);
  const [lastSaved, setLastSaved] = useState(opening.lastSaved);
  const [saving, setSaving] = useState(false);
  const [editor, setEditor] = useState<BlockEditorHandle | null>(null);
  const [tagBarShown, setTagBarShown] = useState(false);
  const now = useNow();
  const latest = useRef({ draft: opening.draft, id: opening.id, newId: null as string | null, tagsEdited: false });

  async function persist(toSave: Draft, wait: boolean): Promise<void> {
    const { addNote, updateNote } = useNoteStore.getState();
    const changes: Partial<Note> = { title: toSave.title, content_format: "blocks", content: toSave.content };
    if (toSave.blocks) changes.content_blocks = toSave.blocks;
    setSaving(true);
    try {
      let id = latest.current.id;
      if (id) {
        await updateNote(id, changes, wait);
      } else {
        // The same id on every try: adding an id that is already stored changes that note.
        id = latest.current.newId ??= newUuid();
        await addNote({ ...changes, id, title: toSave.title || kUntitled, tags: [], template_type: opening.templateId }, folderId, wait);
        latest.current.id = id;
        setNoteId(id);
      }
      // Tags are written once the user changed them here, so a tag list that was not loaded
      // yet when the note opened can never erase the note's tags.
      if (latest.current.tagsEdited) await useTagStore.getState().setNoteTags(id, toSave.tagIds);
      setLastSaved(new Date());
    } finally {
      setSaving(false);
    }
  }

  const autosave = useRef<Autosave<Draft>>(null);
  autosave.current ??= new Autosave((pending) => persist(pending, false));
  useEffect(() => () => void autosave.current?.close(), []);

  // A new note from a template that already holds something is saved like an edited one.
  useEffect(() => {
    if (!opening.id && worthSaving(opening.draft)) autosave.current!.changed(opening.draft);
  }, [opening]);

  useEffect(() => (noteId && editor ? registerOpenEditor(noteId, editor) : undefined), [noteId, editor]);

  function change(patch: Partial<Draft>) {
    const next = { ...latest.current.draft, ...patch };
    latest.current.draft = next;
    setDraft(next);
    if (worthSaving(next)) autosave.current!.changed(next);
  }

  function saveNow() {
    const current = latest.current.draft;
    if (saving || !worthSaving(current)) return;
    autosave.current!.saveNow(current, (pending) => persist(pending, true))
      .then(() => toast.success("Note enregistrée"))
      .catch(() => toast.error("Erreur lors de l'enregistrement"));
  }

  function importMarkdown(markdown: string) {
    if (!editor) throw new Error("The editor is not ready");
    appendMarkdownToEditor(editor, markdown);
  }

  // An AI result joins the document as blocks: a saved note's through the note store's open
  // editor, a note not saved yet straight through this editor.
  async function appendAiResult(markdown: string) {
    const id = latest.current.id;
    if (id) return appendMarkdownToNote(id, markdown);
    if (!editor) throw new Error("L'éditeur n'est pas encore prêt");
    appendMarkdownToEditor(editor, markdown);
  }

  function close() {
    void autosave.current!.close();
    onClose();
  }

  return (
    <section aria-label="Éditeur de note" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="ghost" title="Retour" onClick={close}>
          <ArrowLeft aria-hidden className="h-5 w-5" />
        </Button>
        <input aria-label="Titre" placeholder="Sans titre" value={draft.title}
          onChange={(e) => change({ title: e.target.value })}
          className="min-w-0 flex-1 border-none bg-transparent text-2xl font-bold text-slate-900 outline-none focus-visible:ring-2 focus-visible:ring-blue-600 dark:text-slate-100" />
        <span role="status" className="text-sm text-slate-500 dark:text-slate-400">{saveStatusText(saving, lastSaved, now)}</span>
        <NoteAiControls markdown={draft.content} noteTitle={draft.title} appendToNote={appendAiResult} />
        <Button variant={tagBarShown ? "secondary" : "ghost"} title="Tags" aria-pressed={tagBarShown}
          onClick={() => setTagBarShown((shown) => !shown)}>
          <Tags aria-hidden className="h-4 w-4" />
        </Button>
        {noteId && (
          <CollaborationButtons resourceType="note" resourceId={noteId} resourceTitle={draft.title || kUntitled} ownerId={opening.ownerId} />
        )}
        <MarkdownFileButtons title={draft.title} markdown={draft.content} onImport={importMarkdown} />
        <Button title="Enregistrer maintenant" onClick={saveNow} disabled={saving}>
          <Save aria-hidden className="h-4 w-4" />
          {saving ? "Enregistrement..." : "Enregistrer"}
        </Button>
      </div>
      {tagBarShown && (
        <TagInput selectedTagIds={draft.tagIds} onChange={(tagIds) => {
            latest.current.tagsEdited = true;
            change({ tagIds });
          }}
          placeholder="Ajouter des tags..." maxTags={kMaxTags} />
      )}
      <LazyBlockEditor ref={setEditor} initialBlocks={opening.draft.blocks?.blocks} initialMarkdown={opening.draft.content}
        onChange={(blocks, content) => change({ blocks, content })} />
    </section>
  );
}

function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), kStatusRefreshMs);
    return () => clearInterval(timer);
  }, []);
  return now;
}
