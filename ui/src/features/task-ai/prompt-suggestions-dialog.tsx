// PromptSuggestionsDialog: the prompts the AI service suggested for a task, each with its title,
// category, full text and a copy button ("Copied!" for 2 seconds after a copy). With a save
// callback, "Save to Task" hands it every prompt and closes once it is done; a failed save
// (reported by the callback) leaves the dialog open.
import { Check, Copy } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import { toast } from "sonner";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { categoryLook } from "./ai-labels";
import { kPromptsSavedToast, type PromptSuggestion } from "./prompt-suggestions";

export interface PromptSuggestionsDialogProps {
  prompts: PromptSuggestion[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSave?: (prompts: PromptSuggestion[]) => void | Promise<void>;
}

const kCopiedMs = 2000;

export function PromptSuggestionsDialog({ prompts, open, onOpenChange, onSave }: PromptSuggestionsDialogProps) {
  return (
    <Dialog open={open} onClose={() => onOpenChange(false)} wide title="AI Prompt Suggestions"
      description={"Here are " + prompts.length + " implementation prompts generated for your task. Click to copy and use with your preferred AI assistant."}>
      <PromptSuggestions prompts={prompts} onClose={() => onOpenChange(false)} onSave={onSave} />
    </Dialog>
  );
}

// Mounted while the dialog is open, so the copy and save states start afresh each time.
function PromptSuggestions({ prompts, onClose, onSave }: { prompts: PromptSuggestion[]; onClose: () => void; onSave?: PromptSuggestionsDialogProps["onSave"] }) {
  const [copied, markCopied] = useCopiedIndex();
  const [saving, setSaving] = useState(false);

  const copy = async (index: number) => {
    try {
      await navigator.clipboard.writeText(prompts[index].prompt);
      markCopied(index);
      toast.success("Prompt copied to clipboard");
    } catch {
      toast.error("Failed to copy prompt");
    }
  };

  const save = async () => {
    if (!onSave) return;
    setSaving(true);
    try {
      await onSave(prompts);
    } catch {
      // The callback reported the failure; the prompts stay here to try again.
      setSaving(false);
      return;
    }
    toast.success("Prompts saved to task", { id: kPromptsSavedToast });
    onClose();
  };

  return (
    <div className="flex flex-col gap-4">
      <ul className="flex max-h-[60vh] flex-col gap-3 overflow-y-auto">
        {prompts.map((prompt, index) => (
          <PromptItem key={index} prompt={prompt} copied={copied === index} onCopy={() => void copy(index)} />
        ))}
      </ul>
      <div className="flex flex-wrap items-center justify-between gap-3 border-t border-slate-200 pt-4 dark:border-slate-700">
        <p className="text-xs text-slate-500 dark:text-slate-400">Tip: Use these prompts with ChatGPT, Claude, or any AI assistant</p>
        <div className="flex gap-2">
          <Button variant="secondary" onClick={onClose}>Close</Button>
          {onSave && <Button onClick={() => void save()} disabled={saving}>Save to Task</Button>}
        </div>
      </div>
    </div>
  );
}

function PromptItem({ prompt, copied, onCopy }: { prompt: PromptSuggestion; copied: boolean; onCopy: () => void }) {
  const titleId = useId();
  return (
    <li aria-labelledby={titleId} className="rounded-md border border-slate-200 p-3 dark:border-slate-700">
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div className="flex min-w-0 flex-wrap items-center gap-2">
          <h3 id={titleId} className="font-medium break-words text-slate-900 dark:text-slate-100">{prompt.title}</h3>
          <CategoryBadge category={prompt.category} />
        </div>
        <Button variant="ghost" className="px-2 py-1 text-xs" aria-describedby={titleId} onClick={onCopy}>
          {copied ? <Check aria-hidden className="h-4 w-4" /> : <Copy aria-hidden className="h-4 w-4" />}
          <span aria-live="polite">{copied ? "Copied!" : "Copy to clipboard"}</span>
        </Button>
      </div>
      <p className="mt-2 text-sm whitespace-pre-wrap break-words text-slate-700 dark:text-slate-300">{prompt.prompt}</p>
    </li>
  );
}

// Which prompt was copied last, for kCopiedMs.
function useCopiedIndex(): [number | null, (index: number) => void] {
  const [copied, setCopied] = useState<number | null>(null);
  const timer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(timer.current), []);
  const mark = (index: number) => {
    window.clearTimeout(timer.current);
    setCopied(index);
    timer.current = window.setTimeout(() => setCopied(null), kCopiedMs);
  };
  return [copied, mark];
}

// The shared Badge has every tone but the purple of the "documentation" category.
function CategoryBadge({ category }: { category: string }) {
  const look = categoryLook(category);
  if (look.tone !== "purple") return <Badge tone={look.tone}>{look.label}</Badge>;
  return (
    <span className="inline-flex items-center rounded-full bg-purple-100 px-2 py-0.5 text-xs font-medium whitespace-nowrap text-purple-800 dark:bg-purple-950 dark:text-purple-300">
      {look.label}
    </span>
  );
}
