// The folder badges of a note card: the names of up to three folders the note is filed in,
// then "+n" for the rest. Nothing when the note is in no folder.
import { Folder as FolderIcon } from "lucide-react";
import { useMemo } from "react";
import { Badge } from "../../components/ui/badge";
import { findFolder } from "./folder-hierarchy";
import { useFolderStore } from "./use-folder-store";

const kShownBadges = 3;

export function NoteFolderBadges({ noteId }: { noteId: string }) {
  const folderIds = useFolderStore((state) => state.noteFolders[noteId]);
  const folders = useFolderStore((state) => state.folders);
  const names = useMemo(
    () => (folderIds ?? []).flatMap((id) => findFolder(folders, id)?.name ?? []),
    [folderIds, folders],
  );
  if (names.length === 0) return null;
  return (
    <div className="flex flex-wrap items-center gap-1">
      {names.slice(0, kShownBadges).map((name, index) => (
        <Badge key={index}>
          <FolderIcon aria-hidden className="mr-1 h-3 w-3" />
          {name}
        </Badge>
      ))}
      {names.length > kShownBadges && <Badge>{"+" + (names.length - kShownBadges)}</Badge>}
    </div>
  );
}
