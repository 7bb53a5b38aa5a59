// The comment thread's form: a text area and "Commenter" ("Envoi..." while it sends; disabled
// while the text is blank). The trimmed text is sent; the area, disabled meanwhile, empties once
// it is stored, and a refusal shows as a toast.
import { useState, type FormEvent } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Button } from "../../components/ui/button";

export const textAreaClass =
  "w-full rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 " +
  "focus-visible:outline-blue-600 disabled:opacity-60 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";

export function CommentForm({ onSend }: { onSend: (text: string) => Promise<void> }) {
  const [text, setText] = useState("");
  const [sending, setSending] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const content = text.trim();
    if (!content || sending) return;
    setSending(true);
    try {
      await onSend(content);
      setText("");
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSending(false);
    }
  };

  return (
    <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-2">
      <textarea aria-label="Nouveau commentaire" rows={3} placeholder="Ajouter un commentaire..." value={text}
        disabled={sending} onChange={(event) => setText(event.target.value)} className={textAreaClass} />
      <div className="flex justify-end">
        <Button type="submit" disabled={!text.trim() || sending}>{sending ? "Envoi..." : "Commenter"}</Button>
      </div>
    </form>
  );
}
