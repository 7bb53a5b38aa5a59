// Moves a dropped folder under another folder or to the top level, with the toasts that tell
// the outcome. A folder cannot move into one of its own sub-folders: that drop changes nothing.
import { toast } from "sonner";
import { planFolderMove } from "./folder-hierarchy";
import { useFolderStore } from "./use-folder-store";

// Resolves true when the folder was moved.
export async function moveFolder(folderId: string, parentId: string | null): Promise<boolean> {
  const store = useFolderStore.getState();
  const move = planFolderMove(store.folders, folderId, parentId);
  if (move.kind === "none") return false;
  if (move.kind === "into-descendant") {
    toast.error("Impossible de déplacer un dossier dans l'un de ses sous-dossiers");
    return false;
  }
  try {
    await store.updateFolder(folderId, { parent_folder_id: move.parentId });
    toast.success("Dossier déplacé avec succès");
    return true;
  } catch {
    toast.error("Erreur lors du déplacement du dossier");
    return false;
  }
}
