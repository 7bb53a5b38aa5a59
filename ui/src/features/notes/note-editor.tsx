// NoteEditor: edits one note (or a new one from a template) with a title field and a Markdown
// text area. Changes are saved 1000 ms after the last one through the note store; a new note
// gets its UUID at its first save. Closing saves what is still pending.
import { useEffect, useRef, useState } from "react";
import { ArrowLeft, Save } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Autosave } from "./autosave";
import type { NoteTemplate } from "./note-templates";
import { kUntitled } from "./note-text";
import type { Note } from "./note-types";
import { saveStatusText } from "./save-status";
import { useNoteStore } from "./use-note-store";
import { newUuid } from "./uuid";

export type EditorSource = { note: Note } | { template: NoteTemplate };

interface Draft {
  title: string;
  content: string;
}

export interface NoteEditorProps {
  source: EditorSource;
  folderId?: string | null;
  onClose: () => void;
}

const kStatusRefreshMs = 15000;

function startingPoint(source: EditorSource) {
  if ("note" in source) {
    const { note } = source;
    return { title: note.title ?? "", content: note.content ?? "", id: note.id, templateId: note.template_type ?? null,
      lastSaved: note.updated_at ? new Date(note.updated_at) : null };
  }
  const { template } = source;
  const today = new Date();
  return { title: template.defaultTitle(today), content: template.defaultContent(today), id: null, templateId: template.id, lastSaved: null };
}

export function NoteEditor({ source, folderId, onClose }: NoteEditorProps) {
  const [start] = useState(() => startingPoint(source));
  const [title, setTitle] = useState(start.title);
  const [content, setContent] = useState(start.content);
  const [lastSaved, setLastSaved] = useState<Date | null>(start.lastSaved);
  const [saving, setSaving] = useState(false);
  const now = useNow();
  const noteId = useRef<string | null>(start.id);
  const edited = useRef(false);
  const { addNote, updateNote, refreshNote } = useNoteStore.getState();

  async function persist(draft: Draft, wait: boolean): Promise<void> {
    setSaving(true);
    try {
      if (noteId.current) {
        await updateNote(noteId.current, { title: draft.title, content_format: "blocks", content: draft.content }, wait);
      } else {
        const id = newUuid();
        await addNote({ id, title: draft.title || kUntitled, tags: [], template_type: start.templateId,
          content_format: "blocks", content: draft.content }, folderId, wait);
        noteId.current = id;
      }
      setLastSaved(new Date());
    } finally {
      setSaving(false);
    }
  }

  const autosave = useRef<Autosave<Draft>>(null);
  autosave.current ??= new Autosave((draft) => persist(draft, false));
  useEffect(() => () => void autosave.current?.close(), []);

  useEffect(() => {
    if (!start.id) return;
    refreshNote(start.id)
      .then((note) => {
        if (!note || edited.current) return;
        setTitle(note.title ?? "");
        setContent(note.content ?? "");
      })
      .catch((error) => console.error("[NoteEditor] Error reading note:", error));
  }, [start.id, refreshNote]);

  // A new note is saved only once it holds a title or some text; an existing one always.
  const worthSaving = (draft: Draft) => noteId.current !== null || draft.title.trim() !== "" || draft.content.trim() !== "";

  function change(draft: Draft) {
    edited.current = true;
    setTitle(draft.title);
    setContent(draft.content);
    if (worthSaving(draft)) autosave.current!.changed(draft);
  }

  function saveNow() {
    const draft = { title, content };
    if (saving || !worthSaving(draft)) return;
    autosave.current!.saveNow(draft, (d) => persist(d, true))
      .then(() => toast.success("Note enregistrée"))
      .catch(() => toast.error("Erreur lors de l'enregistrement"));
  }

  function close() {
    void autosave.current!.close();
    onClose();
  }

  return (
    <section aria-label="Éditeur de note" className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="ghost" title="Retour" onClick={close}>
          <ArrowLeft aria-hidden className="h-5 w-5" />
        </Button>
        <input aria-label="Titre" placeholder="Sans titre" value={title} autoFocus
          onChange={(e) => change({ title: e.target.value, content })}
          className="min-w-0 flex-1 border-none bg-transparent text-2xl font-bold text-slate-900 outline-none focus-visible:ring-2 focus-visible:ring-blue-600 dark:text-slate-100" />
        <span role="status" className="text-sm text-slate-500 dark:text-slate-400">{saveStatusText(saving, lastSaved, now)}</span>
        <Button title="Enregistrer maintenant" onClick={saveNow} disabled={saving}>
          <Save aria-hidden className="h-4 w-4" />
          {saving ? "Enregistrement..." : "Enregistrer"}
        </Button>
      </div>
      <textarea aria-label="Contenu de la note" value={content}
        onChange={(e) => change({ title, content: e.target.value })}
        placeholder="Écrivez en Markdown..."
        className="min-h-[60vh] w-full rounded-lg border border-slate-200 bg-white p-4 font-mono text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-700 dark:bg-slate-900 dark:text-slate-100" />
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
