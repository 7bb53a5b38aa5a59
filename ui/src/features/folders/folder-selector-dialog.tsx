// FolderSelectorDialog: files one note or task in folders. A flat list of every folder (sub-
// folders too) with a check box each, starting from the entity's folders each time it opens;
// saving adds the new links, then removes the dropped ones, one after another. A failure stops
// the run and leaves the dialog open.
import { useEffect, useId, useState } from "react";
import { Check } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { Folder } from "../../stores/record-types";
import { selectionChanges, toggled } from "./folder-selection";
import { FolderSpinner } from "./folder-spinner";
import type { FolderEntityType } from "./folder-tree";
import { useFolderStore } from "./use-folder-store";
import { useLiveFolders } from "./use-live-folders";

export interface FolderSelectorDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  entityId: string;
  entityType: FolderEntityType;
  onComplete?: () => void;
}

const entityNoun: Record<FolderEntityType, { one: string; many: string }> = {
  note: { one: "note", many: "notes" },
  task: { one: "tâche", many: "tâches" },
};

export function FolderSelectorDialog({ open, onOpenChange, entityId, entityType, onComplete }: FolderSelectorDialogProps) {
  useEffect(() => {
    useFolderStore.getState().fetchFolders().catch((error) => console.error("[Folders] Error fetching folders:", error));
  }, []);

  return (
    <Dialog open={open} onClose={() => onOpenChange(false)} title="Organiser dans des dossiers"
      description={"Sélectionnez les dossiers pour organiser cette " + entityNoun[entityType].one}>
      <FolderChoices entityId={entityId} entityType={entityType} onDone={() => {
        onComplete?.();
        onOpenChange(false);
      }} onCancel={() => onOpenChange(false)} />
    </Dialog>
  );
}

// Mounted each time the dialog opens (the dialog shows its content only while open), so the check boxes start from the entity's folders.
function FolderChoices({ entityId, entityType, onDone, onCancel }: {
  entityId: string; entityType: FolderEntityType; onDone: () => void; onCancel: () => void;
}) {
  const folders = useLiveFolders();
  const loading = useFolderStore((state) => state.loading);
  const [initial] = useState(() => currentFolders(entityId, entityType));
  const [selected, setSelected] = useState(initial);
  const [busy, setBusy] = useState(false);

  async function save() {
    setBusy(true);
    const { add, remove } = selectionChanges(initial, selected);
    const store = useFolderStore.getState();
    try {
      for (const folderId of add) {
        await (entityType === "note" ? store.addNoteToFolder(entityId, folderId) : store.addTaskToFolder(entityId, folderId));
      }
      for (const folderId of remove) {
        await (entityType === "note" ? store.removeNoteFromFolder(entityId, folderId) : store.removeTaskFromFolder(entityId, folderId));
      }
      onDone();
    } catch {
      // The store keeps the error; the dialog stays open so the user can try again.
    } finally {
      setBusy(false);
    }
  }

  return (
    <div className="flex flex-col gap-4">
      {loading && folders.length === 0 ? (
        <FolderSpinner />
      ) : folders.length === 0 ? (
        <div className="py-6 text-center">
          <p className="font-medium text-slate-900 dark:text-slate-100">Aucun dossier disponible</p>
          <p className="text-sm text-slate-600 dark:text-slate-400">{"Créez des dossiers pour organiser vos " + entityNoun[entityType].many}</p>
        </div>
      ) : (
        <ul className="flex max-h-80 flex-col gap-1 overflow-y-auto">
          {folders.map((folder) => (
            <FolderChoice key={folder.id} folder={folder} checked={selected.includes(folder.id)}
              onToggle={() => setSelected((current) => toggled(current, folder.id))} />
          ))}
        </ul>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel} disabled={busy}>Annuler</Button>
        <Button onClick={() => void save()} disabled={busy || folders.length === 0}>
          {busy ? "Enregistrement..." : "Enregistrer"}
        </Button>
      </div>
    </div>
  );
}

function currentFolders(entityId: string, entityType: FolderEntityType): string[] {
  const store = useFolderStore.getState();
  return entityType === "note" ? store.getNoteFolders(entityId) : store.getTaskFolders(entityId);
}

// One folder as a check box (a button, so a click, Enter and Space all toggle it).
function FolderChoice({ folder, checked, onToggle }: { folder: Folder; checked: boolean; onToggle: () => void }) {
  const id = useId();
  return (
    <li>
      <button type="button" role="checkbox" aria-checked={checked} aria-labelledby={id + "-name"}
        aria-describedby={folder.description ? id + "-description" : undefined} onClick={onToggle}
        className="flex w-full items-start gap-3 rounded-md px-2 py-2 text-left hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800">
        <span aria-hidden className={
          "mt-0.5 flex h-4 w-4 shrink-0 items-center justify-center rounded border " +
          (checked ? "border-slate-900 bg-slate-900 text-white dark:border-slate-100 dark:bg-slate-100 dark:text-slate-900"
            : "border-slate-400 dark:border-slate-500")
        }>
          {checked && <Check className="h-3 w-3" />}
        </span>
        <span className="min-w-0">
          <span id={id + "-name"} className="block text-sm font-medium text-slate-900 dark:text-slate-100">{folder.name}</span>
          {folder.description && (
            <span id={id + "-description"} className="block text-xs text-slate-500 dark:text-slate-400">{folder.description}</span>
          )}
        </span>
      </button>
    </li>
  );
}
