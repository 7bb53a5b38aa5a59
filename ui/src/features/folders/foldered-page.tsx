// FolderedPage: the frame of a list page filed by folders (notes, tasks): heading and subtitle,
// the page's "new" button, and the folder tree in a left column on wide windows or in the side
// sheet "Dossiers" opened by a button on narrow ones; the page's content sits beside the tree.
import { useState, type ReactNode } from "react";
import { FolderOpen, Plus } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Sheet } from "../../components/ui/sheet";

export interface FolderedPageProps {
  title: string;
  subtitle: string;
  newLabel: string;
  onNew: () => void;
  // The folder tree; `onChosen` runs once a folder was chosen (the sheet closes then).
  tree: (onChosen?: () => void) => ReactNode;
  children: ReactNode;
}

export function FolderedPage({ title, subtitle, newLabel, onNew, tree, children }: FolderedPageProps) {
  const [sheetOpen, setSheetOpen] = useState(false);
  return (
    <>
      <header className="flex flex-wrap items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">{title}</h1>
          <p className="text-slate-600 dark:text-slate-400">{subtitle}</p>
        </div>
        <div className="flex gap-2">
          <Button variant="secondary" className="lg:hidden" onClick={() => setSheetOpen(true)}>
            <FolderOpen aria-hidden className="h-4 w-4" />
            Dossiers
          </Button>
          <Button onClick={onNew}>
            <Plus aria-hidden className="h-4 w-4" />
            {newLabel}
          </Button>
        </div>
      </header>
      <div className="lg:grid lg:grid-cols-[15rem_minmax(0,1fr)] lg:gap-6">
        <aside className="mt-6 hidden lg:block">{tree()}</aside>
        <div>{children}</div>
      </div>
      <Sheet open={sheetOpen} title="Dossiers" side="left" onClose={() => setSheetOpen(false)}>
        {tree(() => setSheetOpen(false))}
      </Sheet>
    </>
  );
}
