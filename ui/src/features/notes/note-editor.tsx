// NoteEditor: edits one note (or a new one from a template): title field, block editor, save
// status, AI commands, tag bar (at most 10 tags), sharing, comments and voice notes of a saved
// note, Markdown export and import, save on request. A stored note is read again from the
// store before it is shown. Changes are saved 1000 ms after the last one through the note
// store; a new note gets its UUID at its first save. Closing saves what is still pending.
// A saved note that has shares, and a note another user shared with this one, are edited live
// together with the others on it (their names above the text, their cursors in it); one of
// them saves. The recipient of a share reads only ("Lecture seule") or saves through the
// shares, without the tag bar nor, unless an admin, the share button.
import { useEffect, useEffectEvent, useRef, useState } from "react";
import { ArrowLeft, Save, Tags } from "lucide-react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import type { SharedItem, SharePermission } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";
import { isSaver, userColor } from "../collab/participants";
import { PresenceList } from "../collab/presence-list";
import { useNoteCollaboration, type CollaborationConfig } from "../collab/use-note-collaboration";
import { appendMarkdownToEditor, appendMarkdownToNote, registerOpenEditor } from "../editor/append-markdown";
import type { BlockEditorHandle } from "../editor/block-editor";
import { LazyBlockEditor } from "../editor/lazy-block-editor";
import { deserializeBlocks, serializeBlocks, type BlockEnvelope } from "../editor/markdown-blocks";
import { MarkdownFileButtons } from "../editor/markdown-file-buttons";
import { NoteAiControls } from "../note-ai/note-ai-controls";
import { CollaborationButtons } from "../sharing/collaboration-buttons";
import { useShareStore } from "../sharing/use-collaboration-store";
import { TagInput } from "../tags/tag-input";
import { useTagStore } from "../tags/use-tag-store";
import { VoiceNoteButton } from "../voice/voice-note-button";
import { Autosave } from "./autosave";
import type { NoteTemplate } from "./note-templates";
import { kUntitled } from "./note-text";
import type { Note } from "./note-types";
import { saveStatusText } from "./save-status";
import { useNoteStore } from "./use-note-store";
import { newUuid } from "./uuid";

// A stored note (only its id is used: the editor reads the whole note from the store), a
// template, or a note another user shared with this one (shown as the share list gave it).
export type EditorSource = { note: Pick<Note, "id"> } | { template: NoteTemplate } | { shared: SharedItem & { note: Note } };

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
  permission: SharePermission | null;  // what the share allows, for a note shared with this user
}

const kStatusRefreshMs = 15000;

function fromNote(note: Note, permission: SharePermission | null = null): Opening {
  const blocks = deserializeBlocks(note.content_blocks);
  return {
    draft: {
      title: note.title ?? "", content: note.content ?? "", blocks: blocks?.length ? serializeBlocks(blocks) : null,
      tagIds: useTagStore.getState().getNoteTags(note.id),
    },
    id: note.id, templateId: note.template_type ?? null, lastSaved: note.updated_at ? new Date(note.updated_at) : null,
    ownerId: note.user_id ?? null, permission,
  };
}

function fromTemplate(template: NoteTemplate): Opening {
  const today = new Date();
  return {
    draft: { title: template.defaultTitle(today), content: template.defaultContent(today), blocks: null, tagIds: [] },
    id: null, templateId: template.id, lastSaved: null, ownerId: null, permission: null,
  };
}

// A draft is saved once its title, its text or its block document is not empty.
const worthSaving = (draft: Draft) =>
  draft.title.trim() !== "" || draft.content.trim() !== "" || (draft.blocks?.blocks.length ?? 0) > 0;

export function NoteEditor({ source, folderId, onClose }: NoteEditorProps) {
  const [opening, setOpening] = useState<Opening | null>(() => {
    if ("template" in source) return fromTemplate(source.template);
    if ("shared" in source) return fromNote(source.shared.note, source.shared.share.permission);
    return null;
  });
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
  const latest = useRef({ draft: opening.draft, id: opening.id, newId: null as string | null, tagsEdited: false, saves: true });
  const received = opening.permission !== null;
  const canEdit = opening.permission !== "read";
  const collaboration = useNoteCollaboration(useCollaborationConfig(noteId, received, canEdit, () => latest.current.draft));
  const { provider, snapshot } = collaboration;
  const collaborative = collaboration.key !== "";
  const userId = useSessionStore((state) => state.session?.user.id ?? "");
  const saves = !collaborative || (provider !== null && isSaver({ id: userId, canEdit }, opening.ownerId, snapshot.peers));
  useEffect(() => {
    latest.current.saves = saves;
  }, [saves]);

  async function persist(toSave: Draft, wait: boolean): Promise<void> {
    const { addNote, updateNote } = useNoteStore.getState();
    const changes: Partial<Note> = { title: toSave.title, content_format: "blocks", content: toSave.content };
    if (toSave.blocks) changes.content_blocks = toSave.blocks;
    setSaving(true);
    try {
      let id = latest.current.id;
      if (received && id) {
        await invoke("shares.saveSharedNote", { id, title: toSave.title, content: toSave.content, contentBlocks: toSave.blocks ?? undefined });
      } else if (id) {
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

  // On a shared note only the saver among the people on it saves; the others' changes reach
  // this draft through the shared document.
  function change(patch: Partial<Draft>) {
    const next = { ...latest.current.draft, ...patch };
    latest.current.draft = next;
    setDraft(next);
    if (worthSaving(next) && latest.current.saves) autosave.current!.changed(next);
  }

  const titleChanged = useEffectEvent((title: string) => {
    if (title !== latest.current.draft.title) change({ title });
  });
  useEffect(() => provider?.onTitleChange(titleChanged), [provider]);

  function editTitle(title: string) {
    change({ title });
    provider?.setTitle(title);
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

  const reportChange = (blocks: BlockEnvelope, content: string) => change({ blocks, content });
  return (
    <section aria-label="Éditeur de note" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="ghost" title="Retour" onClick={close}>
          <ArrowLeft aria-hidden className="h-5 w-5" />
        </Button>
        <input aria-label="Titre" placeholder="Sans titre" value={draft.title} readOnly={!canEdit}
          onChange={(e) => editTitle(e.target.value)}
          className="min-w-0 flex-1 border-none bg-transparent text-2xl font-bold text-slate-900 outline-none focus-visible:ring-2 focus-visible:ring-blue-600 dark:text-slate-100" />
        {canEdit
          ? <span role="status" className="text-sm text-slate-500 dark:text-slate-400">{saveStatusText(saving, lastSaved, now)}</span>
          : <Badge>Lecture seule</Badge>}
        {canEdit && <NoteAiControls markdown={draft.content} noteTitle={draft.title} appendToNote={appendAiResult} />}
        {canEdit && noteId && <VoiceNoteButton noteId={noteId} />}
        {!received && (
          <Button variant={tagBarShown ? "secondary" : "ghost"} title="Tags" aria-pressed={tagBarShown}
            onClick={() => setTagBarShown((shown) => !shown)}>
            <Tags aria-hidden className="h-4 w-4" />
          </Button>
        )}
        {noteId && (
          <CollaborationButtons resourceType="note" resourceId={noteId} resourceTitle={draft.title || kUntitled} ownerId={opening.ownerId}
            canShare={!received || opening.permission === "admin"} />
        )}
        {canEdit && <MarkdownFileButtons title={draft.title} markdown={draft.content} onImport={importMarkdown} />}
        {canEdit && (
          <Button title="Enregistrer maintenant" onClick={saveNow} disabled={saving}>
            <Save aria-hidden className="h-4 w-4" />
            {saving ? "Enregistrement..." : "Enregistrer"}
          </Button>
        )}
      </div>
      {tagBarShown && !received && (
        <TagInput selectedTagIds={draft.tagIds} onChange={(tagIds) => {
            latest.current.tagsEdited = true;
            change({ tagIds });
          }}
          placeholder="Ajouter des tags..." maxTags={kMaxTags} />
      )}
      {!collaborative ? (
        <LazyBlockEditor ref={setEditor} initialBlocks={draft.blocks?.blocks} initialMarkdown={draft.content} onChange={reportChange} />
      ) : (
        <>
          <PresenceList peers={snapshot.peers} />
          {provider && snapshot.ready ? (
            <LazyBlockEditor key={collaboration.key} ref={setEditor} editable={canEdit} onChange={reportChange}
              collaboration={{ fragment: provider.fragment, awareness: provider.awareness, user: provider.user }} />
          ) : (
            <p role="status" className="text-sm text-slate-500 dark:text-slate-400">Connexion à la note partagée...</p>
          )}
        </>
      )}
    </section>
  );
}

// The live editing of a saved note that has shares or was shared with this user, as the
// signed-in user takes part in it; null for any other note (edited alone).
function useCollaborationConfig(noteId: string | null, received: boolean, canEdit: boolean, currentDraft: () => Draft): CollaborationConfig | null {
  const user = useSessionStore((state) => state.session?.user ?? null);
  const hasShares = useShareStore((state) => noteId !== null && state.shares.some(
    (share) => share.resource_type === "note" && share.resource_id === noteId));
  // The local list of the note's shares comes at once; the store follows later changes.
  useEffect(() => {
    if (!noteId || received) return;
    useShareStore.getState().fetchShares("note", noteId).catch((error) => console.error("[NoteEditor] Error fetching shares:", error));
  }, [noteId, received]);
  if (!noteId || !user || !(received || hasShares)) return null;
  return {
    noteId,
    user: { id: user.id, name: user.email ?? "", color: userColor(user.id), canEdit },
    startingSource: () => {
      const draft = currentDraft();
      return { title: draft.title, blocks: draft.blocks?.blocks, markdown: draft.content };
    },
  };
}

function useNow(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), kStatusRefreshMs);
    return () => clearInterval(timer);
  }, []);
  return now;
}
