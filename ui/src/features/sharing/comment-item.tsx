// One comment of the thread: its author, the time since it was written (" (modifié)" after an
// edit) and its text as plain text with the @-mentions highlighted. The author's own comment
// can be edited in place ("Annuler" / "Enregistrer") or deleted (the thread asks first).
import { Pencil, Trash2 } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Button } from "../../components/ui/button";
import type { ResourceComment } from "../../stores/record-types";
import { textAreaClass } from "./comment-form";
import { displayName } from "./directory";
import { splitMentions } from "./mentions";
import { commentTimeText } from "./thread";
import { useCommentStore } from "./use-collaboration-store";
import type { ProfileLookup } from "./use-profiles";
import { UserLabel } from "./user-badge";

interface CommentItemProps {
  comment: ResourceComment;
  author: ProfileLookup;
  own: boolean;
  onDelete: () => void;
}

export function CommentItem({ comment, author, own, onDelete }: CommentItemProps) {
  const [editing, setEditing] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  if (author.state === "missing") return null;
  if (author.state === "loading") {
    return <li className="text-sm text-slate-500 dark:text-slate-400">Chargement...</li>;
  }

  const save = async () => {
    const content = editing?.trim();
    if (!content) return;
    setSaving(true);
    try {
      await useCommentStore.getState().updateComment(comment.id, content);
      setEditing(null);
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSaving(false);
    }
  };

  const time = <span className="text-xs text-slate-500 dark:text-slate-400">{commentTimeText(comment, new Date())}</span>;
  return (
    <li>
      <article aria-label={"Commentaire de " + displayName(author.user)}
        className="flex flex-col gap-2 rounded-md border border-slate-200 p-3 dark:border-slate-700">
        <div className="flex items-start justify-between gap-2">
          <UserLabel user={author.user} aside={time} />
          {own && editing === null && (
            <div className="flex shrink-0">
              <Button variant="ghost" className="px-2" title="Modifier" onClick={() => setEditing(comment.content)}>
                <Pencil aria-hidden className="h-4 w-4" />
              </Button>
              <Button variant="ghostDanger" className="px-2" title="Supprimer" onClick={onDelete}>
                <Trash2 aria-hidden className="h-4 w-4" />
              </Button>
            </div>
          )}
        </div>
        {editing === null ? (
          <p className="text-sm break-words whitespace-pre-wrap text-slate-800 dark:text-slate-200">
            {splitMentions(comment.content).map((piece, index) => piece.mention
              ? <mark key={index} className="rounded bg-blue-100 px-0.5 font-medium text-blue-800 dark:bg-blue-900 dark:text-blue-100">{piece.text}</mark>
              : piece.text)}
          </p>
        ) : (
          <div className="flex flex-col gap-2">
            <textarea aria-label="Modifier le commentaire" rows={3} value={editing}
              onChange={(event) => setEditing(event.target.value)} className={textAreaClass} />
            <div className="flex justify-end gap-2">
              <Button variant="secondary" onClick={() => setEditing(null)} disabled={saving}>Annuler</Button>
              <Button onClick={() => void save()} disabled={!editing.trim() || saving}>Enregistrer</Button>
            </div>
          </div>
        )}
      </article>
    </li>
  );
}
