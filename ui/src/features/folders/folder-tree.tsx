// FolderTree: the folder hierarchy beside a notes or tasks list. Header with the new-folder
// button, the "all" entry that selects no folder, the folders (all collapsed at first) with
// their menus, the empty state and the drag-and-drop tip. Folders are moved by dragging them
// onto another folder or onto the "all" entry; notes dropped on a row go to `onDropNote`.
import { useEffect, useMemo, useState } from "react";
import { Inbox, Plus } from "lucide-react";
import type { Folder } from "../../stores/record-types";
import { DeleteFolderDialog } from "./delete-folder-dialog";
import { FolderDialog, type FolderDialogTarget } from "./folder-dialog";
import { ancestorIds, childFolders, rootFolders } from "./folder-hierarchy";
import { FolderSpinner } from "./folder-spinner";
import { FolderTreeRow, treeRowClass, treeRowTone, type TreeContext } from "./folder-tree-row";
import { useFolderStore } from "./use-folder-store";
import { useTreeDrop, type NoteDropHandler } from "./use-tree-drop";

export type FolderEntityType = "note" | "task";

export interface FolderTreeProps {
  onSelectFolder: (folderId: string | null) => void;
  selectedFolderId: string | null;
  entityType: FolderEntityType;
  onDropNote?: NoteDropHandler;
}

const entityPlural: Record<FolderEntityType, string> = { note: "notes", task: "tâches" };

export function FolderTree({ onSelectFolder, selectedFolderId, entityType, onDropNote }: FolderTreeProps) {
  const loading = useFolderStore((state) => state.loading);
  const folders = useFolderStore((state) => state.folders);
  const roots = useMemo(() => rootFolders(folders), [folders]);
  // All collapsed at first, except what leads to the folder already chosen.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(
    () => new Set(selectedFolderId ? ancestorIds(folders, selectedFolderId) : []));
  const [dialog, setDialog] = useState<FolderDialogTarget | null>(null);
  const [deleting, setDeleting] = useState<Folder | null>(null);
  const expand = (folderId: string | null) => folderId && setExpanded((open) => new Set(open).add(folderId));
  const { dropProps, isHovered } = useTreeDrop(onDropNote, expand);

  useEffect(() => {
    useFolderStore.getState().fetchFolders().catch((error) => console.error("[Folders] Error fetching folders:", error));
  }, []);

  const tree: TreeContext = {
    selectedFolderId,
    childrenOf: (folderId) => childFolders(folders, folderId),
    isExpanded: (folderId) => expanded.has(folderId),
    toggle: (folderId) => setExpanded((open) => {
      const next = new Set(open);
      if (!next.delete(folderId)) next.add(folderId);
      return next;
    }),
    select: onSelectFolder,
    addChild: (parent) => setDialog({ parentId: parent.id }),
    edit: (folder) => setDialog({ folder }),
    remove: setDeleting,
    dropProps,
    isHovered,
  };
  const allSelected = selectedFolderId === null;

  return (
    <nav aria-label="Dossiers" className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <h2 className="text-sm font-semibold text-slate-900 dark:text-slate-100">Dossiers</h2>
        <button type="button" title="Nouveau dossier" aria-label="Nouveau dossier" onClick={() => setDialog({ parentId: null })}
          className="rounded-md p-1 text-slate-600 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-300 dark:hover:bg-slate-800">
          <Plus aria-hidden className="h-4 w-4" />
        </button>
      </div>
      <div {...dropProps(null)} className={treeRowClass + treeRowTone(allSelected, isHovered(null))}>
        <button type="button" aria-current={allSelected ? "true" : undefined} onClick={() => onSelectFolder(null)}
          className="flex flex-1 items-center gap-2 rounded px-2 py-1.5 text-left focus-visible:outline-2 focus-visible:outline-blue-600">
          <Inbox aria-hidden className="h-4 w-4 shrink-0" />
          {"Tous les " + entityPlural[entityType]}
        </button>
      </div>
      {loading && roots.length === 0 ? (
        <FolderSpinner />
      ) : roots.length === 0 ? (
        <div className="px-2 py-4 text-center">
          <p className="text-sm font-medium text-slate-700 dark:text-slate-300">Aucun dossier</p>
          <p className="text-xs text-slate-500 dark:text-slate-400">{"Créez-en un pour organiser vos " + entityPlural[entityType]}</p>
        </div>
      ) : (
        <ul>
          {roots.map((folder) => <FolderTreeRow key={folder.id} folder={folder} depth={0} tree={tree} />)}
        </ul>
      )}
      <p className="px-2 text-xs text-slate-500 dark:text-slate-400">
        <strong>Astuce:</strong> Glissez-déposez les dossiers pour les réorganiser et créer une hiérarchie.
      </p>
      <FolderDialog target={dialog} onClose={() => setDialog(null)} />
      <DeleteFolderDialog folder={deleting} onClose={() => setDeleting(null)} />
    </nav>
  );
}
