// The dashboard's list cards: "Recent Notes" (the three notes changed last, each opening its
// note) and "Upcoming" (the three earliest deadlines of open tasks, each opening its task).
import type { ReactNode } from "react";
import { Clock, FileText } from "lucide-react";
import { Link } from "react-router";
import type { DueTone, RecentNote, UpcomingTask } from "./dashboard-figures";
import { kCardLink, OverviewCard } from "./overview-card";

interface LinkRow {
  id: string;
  to: string;
  content: ReactNode;
}

// The card's rows, each a link; `empty` when there is none.
function LinkRows({ rows, empty }: { rows: LinkRow[]; empty: string }) {
  if (rows.length === 0) return <p className="text-sm text-slate-600 dark:text-slate-400">{empty}</p>;
  return (
    <ul className="-mx-2 flex flex-col gap-1">
      {rows.map((row) => (
        <li key={row.id}>
          <Link to={row.to}
            className="flex items-start gap-2 rounded-md p-2 hover:bg-slate-50 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800">
            {row.content}
          </Link>
        </li>
      ))}
    </ul>
  );
}

const kRowTitle = "block truncate text-sm font-medium text-slate-900 dark:text-slate-100";

export function RecentNotesCard({ notes }: { notes: RecentNote[] }) {
  const rows = notes.map((note) => ({
    id: note.id,
    to: "/notes?id=" + encodeURIComponent(note.id),
    content: (
      <span className="min-w-0">
        <span className={kRowTitle}>{note.title}</span>
        {note.excerpt && <span className="block truncate text-xs text-slate-600 dark:text-slate-400">{note.excerpt}</span>}
      </span>
    ),
  }));
  return (
    <OverviewCard title="Recent Notes" caption="Last modified" icon={FileText} iconClassName="text-indigo-600 dark:text-indigo-400">
      <LinkRows rows={rows} empty="No notes yet" />
      <Link to="/notes" className={"mt-3 inline-block " + kCardLink}>View all notes</Link>
    </OverviewCard>
  );
}

const dueColours: Record<DueTone, string> = {
  overdue: "text-red-600 dark:text-red-400",
  soon: "text-orange-600 dark:text-orange-400",
  later: "text-slate-500 dark:text-slate-400",
};

export function UpcomingCard({ tasks }: { tasks: UpcomingTask[] }) {
  const rows = tasks.map((task) => ({
    id: task.id,
    to: "/tasks?id=" + encodeURIComponent(task.id),
    content: (
      <>
        <Clock aria-hidden className={"mt-0.5 size-4 shrink-0 " + dueColours[task.tone]} />
        <span className="min-w-0">
          <span className={kRowTitle}>{task.title}</span>
          <span className={"block text-xs " + dueColours[task.tone]}>{task.when}</span>
        </span>
      </>
    ),
  }));
  return (
    <OverviewCard title="Upcoming" caption="Tasks with due dates" icon={Clock} iconClassName="text-amber-600 dark:text-amber-400">
      <LinkRows rows={rows} empty="No upcoming deadlines" />
    </OverviewCard>
  );
}
