// "Appliquer le Template": the folder where the template's folders, tasks and notes go
// ("Racine (aucun dossier)" or one of the folders by name), then "Appliquer". It closes once
// the template is applied; a failure leaves it open with its toast.
import { useMemo, useState } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { ProjectTemplate } from "../../stores/record-types";
import { liveFolders } from "../folders/folder-hierarchy";
import { useFolderStore } from "../folders/use-folder-store";
import { controlClass, fieldLabelClass } from "./template-styles";
import { applyTemplate } from "./use-template-actions";

export function ApplyTemplateDialog({ template, onClose }: { template: ProjectTemplate | null; onClose: () => void }) {
  return (
    <Dialog open={!!template} onClose={onClose} title="Appliquer le Template"
      description="Choisissez un dossier où appliquer ce template (optionnel)">
      {template && <ApplyForm template={template} onClose={onClose} />}
    </Dialog>
  );
}

// Mounted each time the dialog opens, so the choice starts at the top level.
function ApplyForm({ template, onClose }: { template: ProjectTemplate; onClose: () => void }) {
  const folders = useFolderStore((state) => state.folders);
  const choices = useMemo(() => liveFolders(folders).sort((a, b) => a.name.localeCompare(b.name)), [folders]);
  const [folderId, setFolderId] = useState("");
  const [applying, setApplying] = useState(false);

  async function apply() {
    setApplying(true);
    const applied = await applyTemplate(template, folderId || null);
    setApplying(false);
    if (applied) onClose();
  }

  return (
    <div className="flex flex-col gap-4">
      <label className="flex flex-col gap-1">
        <span className={fieldLabelClass}>Dossier</span>
        <select value={folderId} disabled={applying} onChange={(event) => setFolderId(event.target.value)} className={controlClass}>
          <option value="">Racine (aucun dossier)</option>
          {choices.map((folder) => <option key={folder.id} value={folder.id}>{folder.name}</option>)}
        </select>
      </label>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose} disabled={applying}>Annuler</Button>
        <Button onClick={() => void apply()} disabled={applying}>Appliquer</Button>
      </div>
    </div>
  );
}
