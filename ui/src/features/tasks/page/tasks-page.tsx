// "/tasks": the user's tasks as cards, filtered by folder (the tree beside the list on wide
// screens, in a side sheet on narrow ones), text, status tab, priority and due days, and sorted.
// "Nouvelle tâche" opens the task form, filing the task in the chosen folder; "AI Prioritize"
// has the AI service rank the open tasks for review. The filters last as long as the page.
// Under the list, the tasks other users shared with this one ("Partagées avec moi").
// "/tasks?id=<task id>" also opens that task's details over the list.
import { useEffect, useMemo, useState } from "react";
import { Search } from "lucide-react";
import { useSearchParams } from "react-router";
import { Dialog } from "../../../components/ui/dialog";
import { Tabs } from "../../../components/ui/tabs";
import { useSessionStore } from "../../auth/use-session-store";
import { FolderTree } from "../../folders/folder-tree";
import { FolderedPage } from "../../folders/foldered-page";
import { useFolderStore } from "../../folders/use-folder-store";
import { useTimeBlockStore } from "../../planning/use-time-block-store";
import { SharedTasksSection } from "../../collab/shared-tasks-section";
import { AiPrioritizeButton } from "../../task-ai/ai-prioritize-button";
import { TaskForm } from "../form";
import { useTaskStore } from "../use-task-store";
import { TaskDetailDialog } from "./task-detail-dialog";
import { TaskFilterBar } from "./task-filters";
import { TaskGrid } from "./task-grid";
import { initialFilters, isFiltering, visibleTasks, type StatusFilter, type TaskFilters } from "./task-list";

const statusTabs: { id: StatusFilter; label: string }[] = [
  { id: "not-done", label: "Non terminé" },
  { id: "all", label: "Tous" },
  { id: "in-progress", label: "En cours" },
  { id: "todo", label: "À faire" },
  { id: "done", label: "Terminé" },
];

// Every filter but the status, which is the open tab's.
type PageFilters = Omit<TaskFilters, "status">;

export function TasksPage() {
  const [filters, setFilters] = useState<PageFilters>(initialFilters);
  const [chosenFolderId, setChosenFolderId] = useState<string | null>(null);
  const [creating, setCreating] = useState(false);
  // A chosen folder that has since been deleted counts as none.
  const folderId = useFolderStore((state) => (chosenFolderId && state.getFolderById(chosenFolderId) ? chosenFolderId : null));
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const pageFilters = useMemo(() => ({ ...filters, folderId }), [filters, folderId]);
  const change = (changes: Partial<PageFilters>) => setFilters((last) => ({ ...last, ...changes }));

  useEffect(() => {
    useTaskStore.getState().fetchTasks().catch((error) => console.error("[Tasks] Error fetching tasks:", error));
  }, [refreshTick]);

  // The cards list their time blocks; the local ones come at once.
  useEffect(() => {
    useTimeBlockStore.getState().fetchTimeBlocks().catch((error) => console.error("[Tasks] Error fetching time blocks:", error));
  }, []);

  const folderTree = (onChosen?: () => void) => (
    <FolderTree entityType="task" selectedFolderId={folderId} onSelectFolder={(id) => {
      setChosenFolderId(id);
      onChosen?.();
    }} />
  );
  return (
    <>
      <FolderedPage title="Mes Tâches" subtitle="Organisez et suivez vos tâches efficacement"
        newLabel="Nouvelle tâche" onNew={() => setCreating(true)} tree={folderTree}>
        <div className="mt-6 flex flex-col gap-4">
          <div className="flex flex-wrap items-center gap-2">
            <SearchField value={filters.search} onChange={(search) => change({ search })} />
            <AiPrioritizeButton />
          </div>
          <Tabs label="Statut" items={statusTabs.map(({ id, label }) => ({
            id, label, content: <TaskResults status={id} filters={pageFilters} onChange={change} />,
          }))} />
        </div>
        <SharedTasksSection />
      </FolderedPage>
      <Dialog open={creating} onClose={() => setCreating(false)} wide title="Créer une nouvelle tâche"
        description="Ajoutez une nouvelle tâche à votre liste de choses à faire.">
        <TaskForm folderId={folderId ?? undefined} onSuccess={() => setCreating(false)} onCancel={() => setCreating(false)} />
      </Dialog>
      <LinkedTaskDetails />
    </>
  );
}

function SearchField({ value, onChange }: { value: string; onChange: (value: string) => void }) {
  return (
    <div className="relative min-w-48 flex-1">
      <Search aria-hidden className="absolute top-2.5 left-3 h-4 w-4 text-slate-400 dark:text-slate-500" />
      <input type="search" aria-label="Rechercher une tâche" placeholder="Rechercher une tâche..."
        value={value} onChange={(event) => onChange(event.target.value)}
        className="w-full rounded-md border border-slate-300 bg-white py-2 pr-3 pl-9 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100" />
    </div>
  );
}

// The open status tab's panel: the other filters and the list they leave.
function TaskResults({ status, filters, onChange }: { status: StatusFilter; filters: PageFilters; onChange: (changes: Partial<PageFilters>) => void }) {
  const tasks = useTaskStore((state) => state.tasks);
  const loading = useTaskStore((state) => state.loading);
  const taskFolders = useFolderStore((state) => state.taskFolders);
  const all = useMemo(() => ({ ...filters, status }), [filters, status]);
  const shown = useMemo(() => visibleTasks(tasks, taskFolders, all), [tasks, taskFolders, all]);
  return (
    <>
      <TaskFilterBar filters={all} onChange={onChange} />
      <TaskGrid tasks={shown} loading={loading} filtering={isFiltering(all)} resetKey={all} />
    </>
  );
}

// The details of the task named by "?id=" (a link from a notification or another view); closing
// them drops the parameter.
function LinkedTaskDetails() {
  const [params, setParams] = useSearchParams();
  const id = params.get("id");
  const task = useTaskStore((state) => (id ? state.tasks.find((candidate) => candidate.id === id) ?? null : null));
  return <TaskDetailDialog task={task} open={task !== null} onOpenChange={(open) => !open && setParams({}, { replace: true })} />;
}
