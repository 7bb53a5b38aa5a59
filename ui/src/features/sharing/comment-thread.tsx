// CommentThread: the comments of a note or task, oldest first, under "Commentaires (n)" and a
// form to add one. @-mentions name the resource's participants (its owner and the users holding
// a share on it); the core notifies those mentioned. The author may edit and delete their own
// comments (deletion asks first). Comments and shares are fetched when the thread is shown.
import { Loader2 } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import type { ResourceType } from "../../stores/record-types";
import { CommentForm } from "./comment-form";
import { CommentItem } from "./comment-item";
import { participantIds, sharesOf } from "./directory";
import { mentionedUserIds } from "./mentions";
import { NestedModals } from "./nested-modals";
import { commentsOf } from "./thread";
import { useCommentStore, useShareStore } from "./use-collaboration-store";
import { useProfiles, useSignedInUser, type ProfileLookup } from "./use-profiles";

export interface CommentThreadProps {
  resourceType: ResourceType;
  resourceId: string;
  ownerId: string | null | undefined;  // the resource's user_id
}

export function CommentThread({ resourceType, resourceId, ownerId }: CommentThreadProps) {
  const me = useSignedInUser();
  const meId = me?.id ?? null;
  const allComments = useCommentStore((state) => state.comments);
  const loading = useCommentStore((state) => state.loading);
  const allShares = useShareStore((state) => state.shares);
  const comments = useMemo(() => commentsOf(allComments, resourceType, resourceId), [allComments, resourceType, resourceId]);
  const participants = participantIds(ownerId, sharesOf(allShares, resourceType, resourceId));
  const profiles = useProfiles([...participants, ...comments.map((comment) => comment.user_id)]);
  const [deleting, setDeleting] = useState<string | null>(null);

  useEffect(() => {
    if (!meId) return;
    const fail = (error: unknown) => console.error("[Sharing] Error loading the thread:", error);
    useCommentStore.getState().fetchComments(resourceType, resourceId).catch(fail);
    useShareStore.getState().fetchShares(resourceType, resourceId).catch(fail);
  }, [meId, resourceType, resourceId]);

  // The signed-in user is known even when the directory cannot answer (offline).
  const author = (id: string): ProfileLookup => {
    const found = profiles(id);
    return found.state === "missing" && me && id === me.id ? { state: "found", user: me } : found;
  };

  const send = async (text: string) => {
    const directory = participants.map(profiles).flatMap((found) => (found.state === "found" ? [found.user] : []));
    await useCommentStore.getState().addComment(resourceType, resourceId, text, mentionedUserIds(text, directory, meId));
  };

  const confirmDelete = async () => {
    const id = deleting;
    setDeleting(null);
    if (!id) return;
    try {
      await useCommentStore.getState().deleteComment(id);
    } catch (error) {
      toast.error(errorMessage(error));
    }
  };

  return (
    <section aria-label="Fil de commentaires" className="flex flex-col gap-4">
      <h3 className="font-semibold text-slate-900 dark:text-slate-100">{"Commentaires (" + comments.length + ")"}</h3>
      <CommentForm onSend={send} />
      {comments.length === 0 ? (
        loading ? <ThreadLoading /> : <NoComments />
      ) : (
        <ul className="flex flex-col gap-3">
          {comments.map((comment) => (
            <CommentItem key={comment.id} comment={comment} author={author(comment.user_id)}
              own={comment.user_id === meId} onDelete={() => setDeleting(comment.id)} />
          ))}
        </ul>
      )}
      <NestedModals>
        <ConfirmDialog open={deleting !== null} title="Supprimer le commentaire ?"
          message="Cette action est irréversible. Le commentaire sera supprimé définitivement."
          confirmLabel="Supprimer" danger onCancel={() => setDeleting(null)} onConfirm={() => void confirmDelete()} />
      </NestedModals>
    </section>
  );
}

function ThreadLoading() {
  return (
    <div role="status" aria-label="Chargement des commentaires" className="flex justify-center py-6">
      <Loader2 aria-hidden className="h-6 w-6 animate-spin text-slate-400" />
    </div>
  );
}

function NoComments() {
  return (
    <div className="flex flex-col items-center gap-1 py-6 text-center">
      <p className="text-sm font-medium text-slate-700 dark:text-slate-300">Aucun commentaire pour le moment</p>
      <p className="text-sm text-slate-500 dark:text-slate-400">Soyez le premier à commenter!</p>
    </div>
  );
}

