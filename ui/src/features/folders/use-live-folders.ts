// The folders the views show: the store's folders without the soft-deleted ones, recomputed
// only when the store's list changes.
import { useMemo } from "react";
import type { Folder } from "../../stores/record-types";
import { liveFolders } from "./folder-hierarchy";
import { useFolderStore } from "./use-folder-store";

export function useLiveFolders(): Folder[] {
  const folders = useFolderStore((state) => state.folders);
  return useMemo(() => liveFolders(folders), [folders]);
}
