// The timeline: one column per day ("Jour" a week, "Semaine" two, "Mois" the month) and one row
// per task not done, grouped by folder under "Projets", each task a bar from its start to its
// end in its folder's colour. Group headings open and close their rows; a task's title or bar
// opens its details. Only the rows near the visible part are put in the page, so thousands of
// tasks scroll smoothly.
import { useEffect, useMemo, useRef, useState, type UIEvent } from "react";
import { format, isToday } from "date-fns";
import { fr } from "date-fns/locale";
import { ChevronDown, ChevronRight } from "lucide-react";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { visibleRows } from "../../lib/virtual-grid";
import type { Task } from "../../stores/record-types";
import { useFolderStore } from "../folders/use-folder-store";
import { useTaskStore } from "../tasks/use-task-store";
import {
  kColumnWidth, timelineBar, timelineDays, timelineGroups, timelineRange, timelineRows,
  type TimelineRange, type TimelineRow, type TimelineScale,
} from "./timeline-layout";

const scales: { id: TimelineScale; label: string }[] = [
  { id: "day", label: "Jour" },
  { id: "week", label: "Semaine" },
  { id: "month", label: "Mois" },
];

const kRowHeight = 40;
const kHeaderHeight = 48;
const kLabelWidth = 224;

export interface TimelineViewProps {
  date: Date;
  scale: TimelineScale;
  onScale: (scale: TimelineScale) => void;
  onToday: () => void;
  onOpenTask: (task: Task) => void;
}

export function TimelineView({ date, scale, onScale, onToday, onOpenTask }: TimelineViewProps) {
  const tasks = useTaskStore((state) => state.tasks);
  const folders = useFolderStore((state) => state.folders);
  const taskFolders = useFolderStore((state) => state.taskFolders);
  const [toggled, setToggled] = useState<ReadonlySet<string>>(new Set());
  const range = useMemo(() => timelineRange(scale, date), [scale, date]);
  const days = useMemo(() => timelineDays(range), [range]);
  const rows = useMemo(() => timelineRows(timelineGroups(tasks, folders, taskFolders), toggled), [tasks, folders, taskFolders, toggled]);
  const [scrollRef, shown, onScroll] = useRowWindow(rows.length);
  const columnWidth = kColumnWidth[scale];

  useEffect(() => {
    useFolderStore.getState().fetchFolders().catch((error) => console.error("[Calendar] Error fetching folders:", error));
  }, []);

  const toggle = (key: string) => setToggled((last) => {
    const next = new Set(last);
    if (!next.delete(key)) next.add(key);
    return next;
  });

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <Button variant="secondary" onClick={onToday}>Aujourd'hui</Button>
        <div role="group" aria-label="Échelle" className="inline-flex gap-1">
          {scales.map(({ id, label }) => (
            <Button key={id} variant={scale === id ? "primary" : "ghost"} aria-pressed={scale === id} onClick={() => onScale(id)}>{label}</Button>
          ))}
        </div>
        <h3 className="ml-2 text-base font-semibold first-letter:uppercase">{format(date, "MMMM yyyy", { locale: fr })}</h3>
      </div>
      <div ref={scrollRef} onScroll={onScroll} role="region" aria-label="Chronologie" tabIndex={0}
        className="relative h-[65vh] min-h-96 overflow-auto rounded-lg border border-slate-200 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-700">
        <div style={{ width: kLabelWidth + days.length * columnWidth, height: kHeaderHeight + rows.length * kRowHeight }} className="relative">
          <div style={{ height: kHeaderHeight }} className="sticky top-0 z-20 flex border-b border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900">
            <div style={{ width: kLabelWidth }} className="sticky left-0 z-10 flex shrink-0 items-center border-r border-slate-200 bg-white px-3 text-sm font-semibold dark:border-slate-700 dark:bg-slate-900">
              Projets
            </div>
            {days.map((day) => (
              <div key={day.getTime()} style={{ width: columnWidth }}
                className={"flex shrink-0 flex-col items-center justify-center border-r border-slate-100 text-xs dark:border-slate-800 " + (isToday(day) ? "bg-blue-50 dark:bg-blue-950/40" : "")}>
                <span className="font-medium text-slate-500 dark:text-slate-400">{format(day, "EEE", { locale: fr }).toUpperCase()}</span>
                <span className="font-semibold">{format(day, "d")}</span>
              </div>
            ))}
          </div>
          <TodayStripe days={days} columnWidth={columnWidth} />
          {rows.slice(shown.firstRow, shown.endRow).map((row, index) => (
            <div key={rowKey(row)} style={{ top: kHeaderHeight + (shown.firstRow + index) * kRowHeight, height: kRowHeight }}
              className="absolute inset-x-0 flex border-b border-slate-100 dark:border-slate-800">
              <TimelineRowView row={row} range={range} columnWidth={columnWidth} onToggle={toggle} onOpenTask={onOpenTask} />
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

function rowKey(row: TimelineRow): string {
  return row.kind === "task" ? "task:" + row.task.id : row.kind + ":" + row.group.key;
}

// Today's column tinted down the whole body, when it is in the range.
function TodayStripe({ days, columnWidth }: { days: Date[]; columnWidth: number }) {
  const index = days.findIndex((day) => isToday(day));
  if (index < 0) return null;
  return <div aria-hidden style={{ left: kLabelWidth + index * columnWidth, width: columnWidth, top: kHeaderHeight }}
    className="absolute bottom-0 bg-blue-50/60 dark:bg-blue-950/30" />;
}

const labelCell = "sticky left-0 z-10 flex shrink-0 items-center gap-2 border-r border-slate-200 bg-white px-3 text-sm dark:border-slate-700 dark:bg-slate-900";

function TimelineRowView({ row, range, columnWidth, onToggle, onOpenTask }: {
  row: TimelineRow;
  range: TimelineRange;
  columnWidth: number;
  onToggle: (key: string) => void;
  onOpenTask: (task: Task) => void;
}) {
  const { group } = row;
  if (row.kind === "group") {
    const Chevron = row.open ? ChevronDown : ChevronRight;
    return (
      <button type="button" aria-expanded={row.open} onClick={() => onToggle(group.key)} style={{ width: kLabelWidth }}
        className={labelCell + " font-semibold hover:bg-slate-50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800"}>
        <Chevron aria-hidden className="h-4 w-4 shrink-0" />
        <span aria-hidden className={"size-2.5 shrink-0 rounded-full " + (group.color ? "" : "bg-slate-900 dark:bg-slate-100")}
          style={group.color ? { backgroundColor: group.color } : undefined} />
        <span className="truncate">{group.name}</span>
        <Badge>{group.tasks.length}</Badge>
      </button>
    );
  }
  if (row.kind === "empty") {
    return <div style={{ width: kLabelWidth }} className={labelCell + " pl-9 text-slate-500 italic dark:text-slate-400"}>Aucune tâche</div>;
  }
  const { task } = row;
  const bar = timelineBar(task, range);
  return (
    <>
      <button type="button" onClick={() => onOpenTask(task)} style={{ width: kLabelWidth }}
        className={labelCell + " pl-9 text-left hover:bg-slate-50 focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800"}>
        <span className="truncate">{task.title}</span>
      </button>
      {bar && (
        <button type="button" tabIndex={-1} aria-hidden onClick={() => onOpenTask(task)} title={task.title}
          style={{ left: kLabelWidth + bar.offset * columnWidth + 2, width: bar.span * columnWidth - 4, ...(group.color ? { backgroundColor: group.color } : {}) }}
          className={"absolute top-2 bottom-2 truncate rounded px-2 text-left text-xs font-medium text-white shadow-sm hover:brightness-110 " +
            (group.color ? "" : "bg-slate-900 dark:bg-slate-100 dark:text-slate-900")}>
          {task.title}
        </button>
      )}
    </>
  );
}

// Which rows are near the visible part of the scroll box: the box's ref, the rows to draw and
// the scroll listener.
function useRowWindow(rowCount: number) {
  const ref = useRef<HTMLDivElement>(null);
  const [view, setView] = useState({ top: 0, height: 600 });
  useEffect(() => {
    const box = ref.current;
    if (!box) return;
    const measure = () => setView({ top: box.scrollTop, height: box.clientHeight });
    measure();
    const resizes = new ResizeObserver(measure);
    resizes.observe(box);
    return () => resizes.disconnect();
  }, []);
  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    const box = event.currentTarget;
    setView({ top: box.scrollTop, height: box.clientHeight });
  };
  const shown = visibleRows(kHeaderHeight - view.top, view.height, kRowHeight, rowCount, 6);
  return [ref, shown, onScroll] as const;
}
