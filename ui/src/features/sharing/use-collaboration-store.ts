// useShareStore and useCommentStore: the page's mirrors of the core's share and comment stores
// (the records of every note or task loaded so far), made by createMirroredStore. Actions call
// the core, which stores, queues, sends and notifies; the lists follow "shares.changed" and
// "comments.changed". useCollaborationStore gives both lists with one loading and error.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { ListPatch, ResourceComment, ResourceType, Share, SharePermission } from "../../stores/record-types";

export interface SharesState {
  shares: Share[];
  loading: boolean;
  error: string | null;
}

export interface ShareActions {
  fetchShares(resourceType: ResourceType, resourceId: string): Promise<void>;
  // Refused (French message) for oneself and for a user who already holds a share on it.
  createShare(resourceType: ResourceType, resourceId: string, sharedWithUserId: string, permission: SharePermission): Promise<Share>;
  updateShare(id: string, permission: SharePermission): Promise<void>;
  deleteShare(id: string): Promise<void>;
}

export interface CommentsState {
  comments: ResourceComment[];
  loading: boolean;
  error: string | null;
}

export interface CommentActions {
  fetchComments(resourceType: ResourceType, resourceId: string): Promise<void>;
  // `mentions`: ids of the participants the text names; the core notifies them.
  addComment(resourceType: ResourceType, resourceId: string, content: string, mentions: string[]): Promise<ResourceComment>;
  updateComment(id: string, content: string): Promise<void>;
  deleteComment(id: string): Promise<void>;
}

const noShares: SharesState = { shares: [], loading: false, error: null };
const noComments: CommentsState = { comments: [], loading: false, error: null };

const shareStore = createMirroredStore<SharesState, ListPatch<Share>, ShareActions>({
  name: "[Shares]",
  initial: noShares,
  stateMethod: "shares.getState",
  event: "shares.changed",
  applyPatch: (state, patch) => applyListPatch<Share, SharesState>(state, patch, "shares"),
  fromSnapshot: (snapshot) => ({ ...noShares, ...snapshot }),
  actions: (call) => ({
    fetchShares: async (resourceType, resourceId) => { await call("shares.fetchShares", { resourceType, resourceId }); },
    createShare: (resourceType, resourceId, sharedWithUserId, permission) =>
      call("shares.createShare", { resourceType, resourceId, sharedWithUserId, permission }),
    updateShare: async (id, permission) => { await call("shares.updateShare", { id, permission }); },
    deleteShare: async (id) => { await call("shares.deleteShare", { id }); },
  }),
});

const commentStore = createMirroredStore<CommentsState, ListPatch<ResourceComment>, CommentActions>({
  name: "[Comments]",
  initial: noComments,
  stateMethod: "comments.getState",
  event: "comments.changed",
  applyPatch: (state, patch) => applyListPatch<ResourceComment, CommentsState>(state, patch, "comments"),
  fromSnapshot: (snapshot) => ({ ...noComments, ...snapshot }),
  actions: (call) => ({
    fetchComments: async (resourceType, resourceId) => { await call("comments.fetchComments", { resourceType, resourceId }); },
    addComment: (resourceType, resourceId, content, mentions) =>
      call("comments.addComment", { resourceType, resourceId, content, mentions }),
    updateComment: async (id, content) => { await call("comments.updateComment", { id, content }); },
    deleteComment: async (id) => { await call("comments.deleteComment", { id }); },
  }),
});

export const useShareStore = shareStore.use;
export const useCommentStore = commentStore.use;

// Both lists; loading while either loads, the first error of the two.
export function useCollaborationStore(): { shares: Share[]; comments: ResourceComment[]; loading: boolean; error: string | null } {
  const shares = useShareStore((state) => state.shares);
  const comments = useCommentStore((state) => state.comments);
  const sharesLoading = useShareStore((state) => state.loading);
  const commentsLoading = useCommentStore((state) => state.loading);
  const sharesError = useShareStore((state) => state.error);
  const commentsError = useCommentStore((state) => state.error);
  return { shares, comments, loading: sharesLoading || commentsLoading, error: sharesError ?? commentsError };
}
