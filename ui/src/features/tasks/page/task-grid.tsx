// The list part of the tasks page: six placeholder cards while the store loads, a message when
// nothing is left to show, otherwise the cards in a grid, rendered a page at a time as the user
// scrolls (cards differ in height, so a list of 10,000 tasks never puts 10,000 cards in the page).
import type { Task } from "../../../stores/record-types";
import { TaskCard } from "./task-card";
import { useProgressiveCount } from "./use-progressive-count";

const kPageSize = 30;
const gridClass = "mt-6 grid items-start gap-4 sm:grid-cols-2 lg:grid-cols-3";

export interface TaskGridProps {
  tasks: Task[];
  loading: boolean;
  filtering: boolean;
  resetKey: unknown;
}

export function TaskGrid({ tasks, loading, filtering, resetKey }: TaskGridProps) {
  const [sentinel, count] = useProgressiveCount(tasks.length, kPageSize, resetKey);
  if (loading) {
    return <div className={gridClass}>{Array.from({ length: 6 }, (_, i) => <TaskCardPlaceholder key={i} />)}</div>;
  }
  if (tasks.length === 0) return <EmptyList filtering={filtering} />;
  return (
    <>
      <div role="list" aria-label="Tâches" className={gridClass}>
        {tasks.slice(0, count).map((task, index) => (
          <div role="listitem" key={task.id} aria-posinset={index + 1} aria-setsize={tasks.length}>
            <TaskCard task={task} />
          </div>
        ))}
      </div>
      {count < tasks.length && <div ref={sentinel} aria-hidden className="h-px" />}
    </>
  );
}

function TaskCardPlaceholder() {
  return <div aria-hidden className="h-44 animate-pulse rounded-lg border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />;
}

function EmptyList({ filtering }: { filtering: boolean }) {
  const [title, text] = filtering
    ? ["Aucune tâche trouvée", "Essayez de modifier vos filtres ou votre recherche."]
    : ["Aucune tâche", "Commencez par créer votre première tâche pour organiser votre travail."];
  return (
    <div className="mt-12 text-center">
      <h2 className="text-lg font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
      <p className="mt-1 text-slate-600 dark:text-slate-400">{text}</p>
    </div>
  );
}
