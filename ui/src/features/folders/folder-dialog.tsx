// The dialog that creates a folder (top-level or under a parent) or edits one's name and
// description. It closes and clears its fields on success; on failure it stays open as it is.
import { useId, useState, type FormEvent } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import type { Folder } from "../../stores/record-types";
import { useFolderStore } from "./use-folder-store";

// What the dialog works on: a folder to edit, or the parent of a new folder (null: top level).
export type FolderDialogTarget = { folder: Folder } | { parentId: string | null };

export function FolderDialog({ target, onClose }: { target: FolderDialogTarget | null; onClose: () => void }) {
  const editing = target !== null && "folder" in target;
  return (
    <Dialog open={target !== null} onClose={onClose}
      title={editing ? "Modifier le dossier" : "Nouveau dossier"}
      description={editing ? "Modifiez les informations du dossier" : "Créez un nouveau dossier pour organiser vos notes et tâches"}>
      {target && <FolderForm target={target} onDone={onClose} />}
    </Dialog>
  );
}

// Mounted each time the dialog opens, so its fields start from the folder edited (or empty).
function FolderForm({ target, onDone }: { target: FolderDialogTarget; onDone: () => void }) {
  const folder = "folder" in target ? target.folder : null;
  const [name, setName] = useState(folder?.name ?? "");
  const [description, setDescription] = useState(folder?.description ?? "");
  const [busy, setBusy] = useState(false);
  const descriptionId = useId();

  async function submit(event: FormEvent) {
    event.preventDefault();
    if (busy || !name.trim()) return;
    setBusy(true);
    const fields = { name: name.trim(), description: description.trim() || null };
    try {
      const store = useFolderStore.getState();
      if (folder) await store.updateFolder(folder.id, fields);
      else await store.addFolder({ ...fields, parent_folder_id: "parentId" in target ? target.parentId : null });
      setName("");
      setDescription("");
      onDone();
    } catch {
      // The store keeps the error; the dialog stays open with what was typed.
    } finally {
      setBusy(false);
    }
  }

  return (
    <form onSubmit={(event) => void submit(event)} className="flex flex-col gap-4">
      <Field label="Nom du dossier *" required autoFocus placeholder="Ex: Projets personnels"
        value={name} onChange={(event) => setName(event.target.value)} />
      <div className="flex flex-col gap-1">
        <label htmlFor={descriptionId} className="text-sm font-medium text-slate-800 dark:text-slate-200">Description</label>
        <textarea id={descriptionId} rows={3} placeholder="Description optionnelle du dossier..."
          value={description} onChange={(event) => setDescription(event.target.value)}
          className="rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
      </div>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onDone} disabled={busy}>Annuler</Button>
        <Button type="submit" disabled={busy || !name.trim()}>
          {folder ? (busy ? "Modification..." : "Modifier") : (busy ? "Création..." : "Créer")}
        </Button>
      </div>
    </form>
  );
}
