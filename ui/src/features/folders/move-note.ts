// Moves a note dropped on a folder of the notes list: filed in the target and taken out of the
// folder the list shows, with the toasts that tell the outcome.
import { toast } from "sonner";
import { isNoMove, planNoteMove } from "./folder-filing";
import { useFolderStore } from "./use-folder-store";

// `targetId` null is the "all notes" entry; `shownId` the folder the list shows, if any.
export async function moveNote(noteId: string, targetId: string | null, shownId: string | null): Promise<void> {
  const move = planNoteMove(targetId, shownId);
  if (isNoMove(move)) return;
  const store = useFolderStore.getState();
  try {
    if (move.add) await store.addNoteToFolder(noteId, move.add);
    if (move.remove) await store.removeNoteFromFolder(noteId, move.remove);
    toast.success("Note déplacée");
  } catch {
    toast.error("Erreur lors du déplacement de la note");
  }
}
