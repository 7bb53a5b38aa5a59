// The confirmation asked before a folder and all its sub-folders are deleted; calls the
// store's deleteFolder and tells the outcome in a toast.
import { toast } from "sonner";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import type { Folder } from "../../stores/record-types";
import { useFolderStore } from "./use-folder-store";

export function DeleteFolderDialog({ folder, onClose }: { folder: Folder | null; onClose: () => void }) {
  function confirm() {
    if (!folder) return;
    onClose();
    useFolderStore.getState().deleteFolder(folder.id)
      .then(() => toast.success("Dossier supprimé avec succès"))
      .catch(() => toast.error("Erreur lors de la suppression du dossier"));
  }

  return (
    <ConfirmDialog open={folder !== null} onCancel={onClose} onConfirm={confirm} danger
      title="Êtes-vous sûr ?" confirmLabel="Supprimer"
      message={"Cette action est irréversible. Le dossier \"" + (folder?.name ?? "") + "\" et tous ses sous-dossiers seront définitivement supprimés."} />
  );
}
