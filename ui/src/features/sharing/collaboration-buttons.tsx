// The "Partager" and "Commentaires" buttons of a note or task: the first opens the share
// dialog (left out when the user may not share), the second a side panel with the comment
// thread. Usable inside another dialog.
import { MessageSquare, Share2 } from "lucide-react";
import { useState } from "react";
import { Button } from "../../components/ui/button";
import { Sheet } from "../../components/ui/sheet";
import type { ResourceType } from "../../stores/record-types";
import { CommentThread } from "./comment-thread";
import { NestedModals } from "./nested-modals";
import { ShareDialog } from "./share-dialog";

export interface CollaborationButtonsProps {
  resourceType: ResourceType;
  resourceId: string;
  resourceTitle: string;
  ownerId: string | null | undefined;  // the resource's user_id
  canShare?: boolean;  // true by default
}

export function CollaborationButtons({ resourceType, resourceId, resourceTitle, ownerId, canShare = true }: CollaborationButtonsProps) {
  const [sharing, setSharing] = useState(false);
  const [commenting, setCommenting] = useState(false);
  return (
    <>
      {canShare && (
        <Button variant="ghost" title="Partager" onClick={() => setSharing(true)}>
          <Share2 aria-hidden className="h-4 w-4" />
          <span className="hidden sm:inline">Partager</span>
        </Button>
      )}
      <Button variant="ghost" title="Commentaires" onClick={() => setCommenting(true)}>
        <MessageSquare aria-hidden className="h-4 w-4" />
        <span className="hidden sm:inline">Commentaires</span>
      </Button>
      <NestedModals>
        <ShareDialog open={sharing && canShare} onOpenChange={setSharing} resourceType={resourceType} resourceId={resourceId}
          resourceTitle={resourceTitle} ownerId={ownerId} />
        <Sheet open={commenting} title="Commentaires" onClose={() => setCommenting(false)}>
          <CommentThread resourceType={resourceType} resourceId={resourceId} ownerId={ownerId} />
        </Sheet>
      </NestedModals>
    </>
  );
}
