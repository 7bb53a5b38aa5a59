// QuickCaptureForm: a title and an optional text saved as a task or a note. Enter in the title
// or the button saves; a blank title only puts the focus back. With a close action, a save
// ends by closing (Escape, "Cancel" and the X close too); without one, the form clears and
// waits for the next entry.
import { X } from "lucide-react";
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { toast } from "sonner";
import { Button } from "../../components/ui/button";
import { Field } from "../../components/ui/field";
import { useNoteStore } from "../notes/use-note-store";
import { useTaskStore } from "../tasks/use-task-store";
import { captureRecord, type CaptureKind } from "./capture-record";

export interface QuickCaptureFormProps {
  kind?: CaptureKind;
  onClose?: () => void;
  // Replaces the store write: receives the trimmed title and text and the kind.
  onSubmit?: (title: string, description: string, kind: CaptureKind) => Promise<void> | void;
}

const words = {
  task: { name: "Task", created: "Tâche créée" },
  note: { name: "Note", created: "Note créée" },
};

async function store(kind: CaptureKind, title: string, description: string): Promise<void> {
  const record = captureRecord(kind, title, description);
  if (record?.kind === "task") await useTaskStore.getState().addTask(record.task);
  else if (record?.kind === "note") await useNoteStore.getState().addNote(record.note);
}

function useEscape(onClose: (() => void) | undefined): void {
  useEffect(() => {
    if (!onClose) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [onClose]);
}

export function QuickCaptureForm({ kind = "task", onClose, onSubmit }: QuickCaptureFormProps) {
  const [title, setTitle] = useState("");
  const [description, setDescription] = useState("");
  const [saving, setSaving] = useState(false);
  const formRef = useRef<HTMLFormElement>(null);
  const descriptionId = useId();
  const { name, created } = words[kind];
  useEscape(onClose);

  const focusTitle = () => (formRef.current?.elements.namedItem("title") as HTMLInputElement | null)?.focus();

  const save = async () => {
    if (saving) return;
    if (!title.trim()) {
      focusTitle();
      return;
    }
    setSaving(true);
    try {
      if (onSubmit) await onSubmit(title.trim(), description.trim(), kind);
      else await store(kind, title, description);
    } catch (error) {
      console.error("[QuickCapture] Error saving:", error);
      setSaving(false);
      return;
    }
    toast.success(created);
    if (onClose) {
      onClose(); // the form stays disabled until it is gone
      return;
    }
    setTitle("");
    setDescription("");
    setSaving(false);
  };

  // The title has the focus from the start and again after a save (once it is enabled again).
  useEffect(() => {
    if (!saving && !title) focusTitle();
  }, [saving, title]);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void save();
  };

  return (
    <form ref={formRef} onSubmit={submit} className="flex flex-col gap-4">
      <div className="flex items-center justify-between gap-2">
        <h1 className="text-lg font-semibold text-slate-900 dark:text-slate-100">Quick Capture {name}</h1>
        <button type="button" aria-label="Close" title="Close" onClick={() => onClose?.()}
          className="rounded-md p-1 text-slate-500 hover:bg-slate-100 hover:text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-400 dark:hover:bg-slate-800 dark:hover:text-slate-100">
          <X aria-hidden className="h-5 w-5" />
        </button>
      </div>
      <Field label={name + " Title"} name="title" required placeholder={`Enter ${kind} title...`} value={title} disabled={saving}
        onChange={(event) => setTitle(event.target.value)}
        onKeyDown={(event) => {
          if (event.key !== "Enter" || event.nativeEvent.isComposing) return;
          event.preventDefault();
          void save();
        }} />
      <div className="flex flex-col gap-1">
        <label htmlFor={descriptionId} className="text-sm font-medium text-slate-800 dark:text-slate-200">Description (optional)</label>
        <textarea id={descriptionId} rows={3} placeholder="Add details..." value={description} disabled={saving}
          onChange={(event) => setDescription(event.target.value)}
          className="resize-none rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
      </div>
      <div className="flex gap-2">
        <Button type="submit" className="flex-1" disabled={saving || !title.trim()}>
          {saving ? "Saving..." : "Create " + name}
        </Button>
        <Button variant="secondary" disabled={saving} onClick={() => onClose?.()}>Cancel</Button>
      </div>
      <p className="text-center text-xs text-slate-500 dark:text-slate-400">Press Esc to close</p>
    </form>
  );
}
