// One folder of the tree: expand toggle, the name that selects it, its menu (add a sub-folder,
// edit, delete) and, when expanded, its sub-folders one level deeper. The row can be dragged
// onto another row, and takes drops of folders and notes.
import type { DragEvent } from "react";
import { ChevronRight, Folder as FolderIcon, MoreHorizontal } from "lucide-react";
import { Menu, MenuItem } from "../../components/ui/menu";
import type { Folder } from "../../stores/record-types";
import { startFolderDrag } from "./drag-types";

// What every row needs from the tree.
export interface TreeContext {
  selectedFolderId: string | null;
  childrenOf: (folderId: string) => Folder[];
  isExpanded: (folderId: string) => boolean;
  toggle: (folderId: string) => void;
  select: (folderId: string) => void;
  addChild: (parent: Folder) => void;
  edit: (folder: Folder) => void;
  remove: (folder: Folder) => void;
  dropProps: (targetId: string) => {
    onDragOver: (event: DragEvent) => void;
    onDragLeave: (event: DragEvent) => void;
    onDrop: (event: DragEvent) => void;
  };
  isHovered: (targetId: string) => boolean;
}

export const treeRowClass = "flex items-center gap-1 rounded-md pr-1 text-sm ";
export const treeRowTone = (selected: boolean, hovered: boolean) =>
  hovered ? "bg-blue-100 ring-2 ring-blue-400 dark:bg-blue-950 dark:ring-blue-600"
    : selected ? "bg-slate-200 font-semibold text-slate-900 dark:bg-slate-700 dark:text-slate-100"
      : "text-slate-700 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800";

export function FolderTreeRow({ folder, depth, tree }: { folder: Folder; depth: number; tree: TreeContext }) {
  const children = tree.childrenOf(folder.id);
  const expanded = children.length > 0 && tree.isExpanded(folder.id);
  const selected = tree.selectedFolderId === folder.id;

  return (
    <li>
      <div draggable {...tree.dropProps(folder.id)}
        onDragStart={(event) => {
          event.stopPropagation();
          startFolderDrag(event.dataTransfer, folder.id);
        }}
        style={{ paddingLeft: depth * 16 }}
        className={treeRowClass + treeRowTone(selected, tree.isHovered(folder.id))}>
        {children.length > 0 ? (
          <button type="button" aria-expanded={expanded} aria-label={"Sous-dossiers de " + folder.name}
            onClick={() => tree.toggle(folder.id)}
            className="rounded p-1 text-slate-500 hover:bg-slate-200 focus-visible:outline-2 focus-visible:outline-blue-600 dark:text-slate-400 dark:hover:bg-slate-700">
            <ChevronRight aria-hidden className={"h-4 w-4 transition-transform " + (expanded ? "rotate-90" : "")} />
          </button>
        ) : (
          <span aria-hidden className="w-6 shrink-0" />
        )}
        <button type="button" aria-current={selected ? "true" : undefined} title={folder.description ?? undefined}
          onClick={() => tree.select(folder.id)}
          className="flex min-w-0 flex-1 items-center gap-2 rounded px-1 py-1.5 text-left focus-visible:outline-2 focus-visible:outline-blue-600">
          <FolderIcon aria-hidden className="h-4 w-4 shrink-0 text-amber-500 dark:text-amber-400" />
          <span className="truncate">{folder.name}</span>
        </button>
        <Menu label={"Actions du dossier " + folder.name} buttonLabel={"Actions du dossier " + folder.name} align="end"
          button={<MoreHorizontal aria-hidden className="h-4 w-4" />}
          buttonClassName="px-1.5 text-slate-500 hover:bg-slate-200 dark:text-slate-400 dark:hover:bg-slate-700">
          <MenuItem onSelect={() => tree.addChild(folder)}>Ajouter sous-dossier</MenuItem>
          <MenuItem onSelect={() => tree.edit(folder)}>Modifier</MenuItem>
          <MenuItem tone="danger" onSelect={() => tree.remove(folder)}>Supprimer</MenuItem>
        </Menu>
      </div>
      {expanded && (
        <ul>
          {children.map((child) => <FolderTreeRow key={child.id} folder={child} depth={depth + 1} tree={tree} />)}
        </ul>
      )}
    </li>
  );
}
