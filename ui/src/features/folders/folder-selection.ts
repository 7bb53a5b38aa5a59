// The selector dialog's choice of folders for one note or task: toggling a folder and the
// links to add and to remove when it is saved. Pure.

// The selection with `folderId` added, or taken out when it was there.
export function toggled(selection: string[], folderId: string): string[] {
  return selection.includes(folderId) ? selection.filter((id) => id !== folderId) : [...selection, folderId];
}

// Folders newly checked (to link) and folders unchecked (to unlink), each in its own order.
export function selectionChanges(current: string[], selected: string[]): { add: string[]; remove: string[] } {
  return {
    add: selected.filter((id) => !current.includes(id)),
    remove: current.filter((id) => !selected.includes(id)),
  };
}
