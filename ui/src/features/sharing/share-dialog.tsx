// ShareDialog: shares a note or task with other users. Its owner finds a user by their whole
// e-mail address, picks an access level and shares; the users already holding a share are
// listed with their level. Anyone else sees the list only. The shares are fetched each time
// the dialog opens.
import { useEffect, useMemo } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { ResourceType } from "../../stores/record-types";
import { sharesOf } from "./directory";
import { ShareForm } from "./share-form";
import { ShareList } from "./share-list";
import { useShareStore } from "./use-collaboration-store";
import { useSignedInUser } from "./use-profiles";

export interface ShareDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  resourceType: ResourceType;
  resourceId: string;
  resourceTitle: string;
  // The resource's owner (its user_id); the signed-in user when not given.
  ownerId?: string | null;
}

export function ShareDialog({ open, onOpenChange, resourceType, resourceId, resourceTitle, ownerId }: ShareDialogProps) {
  const kind = resourceType === "task" ? "tâche" : "note";
  return (
    <Dialog open={open} onClose={() => onOpenChange(false)} title={"Partager: " + resourceTitle}
      description={"Partagez ce " + kind + " avec d'autres utilisateurs"}>
      <ShareDialogBody resourceType={resourceType} resourceId={resourceId} ownerId={ownerId}
        onClose={() => onOpenChange(false)} />
    </Dialog>
  );
}

interface BodyProps {
  resourceType: ResourceType;
  resourceId: string;
  ownerId?: string | null;
  onClose: () => void;
}

// Drawn only while the dialog is open, so each opening starts afresh.
function ShareDialogBody({ resourceType, resourceId, ownerId, onClose }: BodyProps) {
  const me = useSignedInUser();
  const meId = me?.id ?? null;
  const allShares = useShareStore((state) => state.shares);
  const shares = useMemo(() => sharesOf(allShares, resourceType, resourceId), [allShares, resourceType, resourceId]);
  const isOwner = meId !== null && (ownerId ?? meId) === meId;

  useEffect(() => {
    if (!meId) return;
    useShareStore.getState().fetchShares(resourceType, resourceId)
      .catch((error) => console.error("[Sharing] Error loading shares:", error));
  }, [meId, resourceType, resourceId]);

  return (
    <div className="flex flex-col gap-5">
      {isOwner && (
        <ShareForm resourceType={resourceType} resourceId={resourceId}
          sharedWith={new Set(shares.map((share) => share.shared_with_user_id))} />
      )}
      <ShareList shares={shares} editableBy={isOwner ? meId : null} />
      <div className="flex justify-end">
        <Button variant="secondary" onClick={onClose}>Fermer</Button>
      </div>
    </div>
  );
}
