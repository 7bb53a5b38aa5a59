// The create and edit dialogs of the tag page: name, description, one of the colour choices
// and the favourite flag. The draft belongs to the caller, which decides when it is reset.
// A failed save keeps the dialog open as it is.
import { useId, useState, type FormEvent, type KeyboardEvent } from "react";
import { Check } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import { nextIndex } from "../../components/ui/menu";
import { defaultTagColor, tagColorChoices } from "./tag-rules";

export interface TagDraft {
  name: string;
  description: string;
  color: string;
  isFavorite: boolean;
}

export const emptyTagDraft: TagDraft = { name: "", description: "", color: defaultTagColor, isFavorite: false };

export interface TagFormDialogProps {
  open: boolean;
  title: string;
  description: string;
  submitLabel: string;
  draft: TagDraft;
  onDraftChange: (draft: TagDraft) => void;
  onSubmit: (draft: TagDraft) => Promise<void>;
  onClose: () => void;
}

export function TagFormDialog({ open, title, description, submitLabel, draft, onDraftChange, onSubmit, onClose }: TagFormDialogProps) {
  const [busy, setBusy] = useState(false);
  const descriptionId = useId();
  const change = (changes: Partial<TagDraft>) => onDraftChange({ ...draft, ...changes });

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (!draft.name.trim() || busy) return;
    setBusy(true);
    try {
      await onSubmit(draft);
    } catch {
      // The store has recorded the failure; the dialog stays open with the draft.
    } finally {
      setBusy(false);
    }
  }

  return (
    <Dialog open={open} title={title} description={description} onClose={onClose}>
      <form className="flex flex-col gap-4" onSubmit={(event) => void submit(event)}>
        <Field label="Name *" placeholder="Enter tag name" value={draft.name} autoFocus
          onChange={(event) => change({ name: event.target.value })} />
        <div className="flex flex-col gap-1">
          <label htmlFor={descriptionId} className="text-sm font-medium text-slate-800 dark:text-slate-200">Description</label>
          <textarea id={descriptionId} rows={2} placeholder="Optional description" value={draft.description}
            onChange={(event) => change({ description: event.target.value })}
            className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
        </div>
        <ColorChoices value={draft.color} onChange={(color) => change({ color })} />
        <label className="flex items-center gap-2 text-sm text-slate-800 dark:text-slate-200">
          <input type="checkbox" checked={draft.isFavorite} onChange={(event) => change({ isFavorite: event.target.checked })}
            className="h-4 w-4 rounded border-slate-300 dark:border-slate-600" />
          Mark as favorite
        </label>
        <div className="flex justify-end gap-2">
          <Button variant="secondary" onClick={onClose}>Cancel</Button>
          <Button type="submit" disabled={!draft.name.trim() || busy}>{submitLabel}</Button>
        </div>
      </form>
    </Dialog>
  );
}

// The colour swatches as a radio group: the chosen one is the group's tab stop, and the arrow
// keys, Home and End move to and choose another.
function ColorChoices({ value, onChange }: { value: string; onChange: (color: string) => void }) {
  const labelId = useId();
  const chosen = tagColorChoices.findIndex((color) => color === value);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const key = { ArrowRight: "ArrowDown", ArrowLeft: "ArrowUp" }[event.key] ?? event.key;
    const target = nextIndex(key, chosen, tagColorChoices.length);
    if (target === null) return;
    event.preventDefault();
    onChange(tagColorChoices[target]);
    event.currentTarget.querySelectorAll<HTMLElement>("[role='radio']")[target]?.focus();
  };

  return (
    <div className="flex flex-col gap-1">
      <span id={labelId} className="text-sm font-medium text-slate-800 dark:text-slate-200">Color</span>
      <div role="radiogroup" aria-labelledby={labelId} onKeyDown={onKeyDown} className="flex flex-wrap gap-2">
        {tagColorChoices.map((color, index) => {
          const checked = color === value;
          return (
            <button key={color} type="button" role="radio" aria-checked={checked} aria-label={color} title={color}
              tabIndex={checked || (chosen < 0 && index === 0) ? 0 : -1} onClick={() => onChange(color)}
              style={{ backgroundColor: color }}
              className={
                "flex h-8 w-8 items-center justify-center rounded-full focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
                (checked ? "ring-2 ring-slate-900 ring-offset-2 dark:ring-slate-100 dark:ring-offset-slate-900" : "")
              }>
              {checked && <Check aria-hidden className="h-4 w-4 text-white" />}
            </button>
          );
        })}
      </div>
    </div>
  );
}
