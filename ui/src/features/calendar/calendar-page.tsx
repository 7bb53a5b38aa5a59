// "/calendar": tasks with dates and time blocks on a day, week, month or agenda grid, or the
// tasks of each folder on a timeline. Slots selected on the grid open the time-block form,
// events open their task's details or their block's form, and events are moved and resized by
// dragging. Beside the grid (wide screens; the "Tasks" panel on narrow ones) a small month
// chooses the day and the tasks without a time wait to be dragged onto the grid. The view, the
// day and the filters last while the app runs.
import { useCallback, useEffect, useMemo, useRef, useState, type PointerEvent } from "react";
import { Download, ListTodo, PanelLeftClose, PanelLeftOpen, Plus } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Sheet } from "../../components/ui/sheet";
import type { Task, TimeBlock } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";
import { TimeBlockForm } from "../planning/time-block-form";
import { useTimeBlockStore } from "../planning/use-time-block-store";
import { TaskDetailDialog } from "../tasks/page/task-detail-dialog";
import { useTaskStore } from "../tasks/use-task-store";
import { CalendarFilterButton } from "./calendar-filters";
import { CalendarGrid, type DropSlot } from "./calendar-grid";
import { stepDate, visibleRange } from "./calendar-range";
import { usePageKeys } from "../shell/page-keys";
import { CalendarToolbar } from "./calendar-toolbar";
import { lookOf } from "./event-style";
import type { GridEvent } from "./grid-events";
import { MiniMonth } from "./mini-month";
import { swipeDirection, type StrokePoint } from "./swipe";
import type { TimelineScale } from "./timeline-layout";
import { TimelineView } from "./timeline-view";
import { estimatedHours, nextWholeHourOn, unscheduledTasks } from "./unscheduled-tasks";
import { UnscheduledTaskList } from "./unscheduled-task-list";
import { exportCalendar, scheduleTask, useEventChange } from "./use-calendar-actions";
import { useCalendarEvents } from "./use-calendar-events";
import { useCalendarViewStore } from "./use-calendar-view-store";

interface FormState {
  open: boolean;
  block: TimeBlock | null;
  start: Date | null;
  end: Date | null;
}

const closedForm: FormState = { open: false, block: null, start: null, end: null };

function logFailure(what: string) {
  return (error: unknown) => console.error(`[Calendar] Error fetching ${what}:`, error);
}

const fetchTimeBlocks = () => useTimeBlockStore.getState().fetchTimeBlocks().catch(logFailure("time blocks"));
const fetchTasks = () => useTaskStore.getState().fetchTasks().catch(logFailure("tasks"));

export function CalendarPage() {
  const { view, selectedDate, filters, setView, setSelectedDate } = useCalendarViewStore();
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const tasks = useTaskStore((state) => state.tasks);
  const range = useMemo(() => visibleRange(view, selectedDate), [view, selectedDate]);
  const calendarEvents = useCalendarEvents(range, filters);
  const changeEvent = useEventChange(calendarEvents);
  const unscheduled = useMemo(() => unscheduledTasks(tasks), [tasks]);
  const [form, setForm] = useState<FormState>(closedForm);
  const [detailTaskId, setDetailTaskId] = useState<string | null>(null);
  const [timelineScale, setTimelineScale] = useState<TimelineScale>("month");
  const [sideShown, setSideShown] = useState(true);
  const [tasksPanelOpen, setTasksPanelOpen] = useState(false);
  const draggedTask = useRef<Task | null>(null);
  const stroke = useRef<StrokePoint | null>(null);
  const detailTask = tasks.find((task) => task.id === detailTaskId) ?? null;

  useEffect(() => {
    void fetchTasks();
    void fetchTimeBlocks();
  }, [refreshTick]);

  const step = (direction: 1 | -1) => setSelectedDate(stepDate(view, selectedDate, direction));
  const today = () => setSelectedDate(new Date());
  usePageKeys({
    t: today, ArrowLeft: () => step(-1), ArrowRight: () => step(1),
    m: () => setView("month"), w: () => setView("week"), y: () => setView("day"),
  });

  const selectSlot = useCallback((start: Date, end: Date) => setForm({ open: true, block: null, start, end }), []);
  const selectEvent = useCallback((event: GridEvent) => {
    const { resource } = event;
    if (resource.type === "task") {
      setDetailTaskId(resource.taskId ?? event.id);
      return;
    }
    const block = useTimeBlockStore.getState().timeblocks.find((candidate) => candidate.id === resource.timeBlockId);
    if (block) setForm({ open: true, block, start: null, end: null });
  }, []);

  // The task being dragged from the list, drawn under the pointer over the grid for as long
  // as it would last.
  const dragFromOutsideItem = useCallback((): GridEvent | null => {
    const task = draggedTask.current;
    if (!task) return null;
    const start = new Date();
    return {
      id: "dragged:" + task.id, title: task.title, allDay: false, start, end: new Date(start.getTime() + estimatedHours(task) * 3_600_000),
      resource: { type: "task", taskId: task.id, priority: task.priority, status: task.status, color: "#3b82f6" },
    };
  }, []);
  const dropTask = useCallback((slot: DropSlot) => {
    const task = draggedTask.current;
    draggedTask.current = null;
    if (task) void scheduleTask(task, slot.start, slot.allDay);
  }, []);
  const startTaskDrag = useCallback((task: Task) => {
    draggedTask.current = task;
    // The panel is modal: it closes (once the drag has started) so the grid can take the drop.
    setTimeout(() => setTasksPanelOpen(false), 0);
  }, []);
  const endTaskDrag = useCallback(() => {
    draggedTask.current = null;
  }, []);
  // The keyboard's way to place a task: on the chosen day, at the next whole hour from now.
  const planTask = (task: Task) => void scheduleTask(task, nextWholeHourOn(selectedDate, new Date()), false);

  const strokeStart = (event: PointerEvent) => {
    stroke.current = event.pointerType === "mouse" ? null : { x: event.clientX, y: event.clientY, time: event.timeStamp };
  };
  const strokeEnd = (event: PointerEvent) => {
    const from = stroke.current;
    stroke.current = null;
    const direction = from && swipeDirection(from, { x: event.clientX, y: event.clientY, time: event.timeStamp });
    if (direction) step(direction === "next" ? 1 : -1);
  };

  const taskList = (
    <UnscheduledTaskList tasks={unscheduled} onDragStart={startTaskDrag} onDragEnd={endTaskDrag} onPlan={planTask} />
  );

  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <h1 className="text-2xl font-bold">Calendar</h1>
        <div className="flex flex-wrap items-center gap-2">
          <span className="hidden lg:inline-flex">
            <Button variant="ghost" className="px-2" onClick={() => setSideShown((shown) => !shown)}
              aria-pressed={sideShown} title="Panneau latéral">
              {sideShown ? <PanelLeftClose aria-hidden className="h-4 w-4" /> : <PanelLeftOpen aria-hidden className="h-4 w-4" />}
            </Button>
          </span>
          <Button variant="secondary" className="lg:hidden" onClick={() => setTasksPanelOpen(true)}>
            <ListTodo aria-hidden className="h-4 w-4" /> Tasks
          </Button>
          <CalendarFilterButton />
          <Button variant="secondary" onClick={() => void exportCalendar()}>
            <Download aria-hidden className="h-4 w-4" /> Export
          </Button>
          <Button onClick={() => setForm({ ...closedForm, open: true })}>
            <Plus aria-hidden className="h-4 w-4" /> Time Block
          </Button>
        </div>
      </div>
      <CalendarToolbar view={view} date={selectedDate} onToday={today} onStep={step} onView={setView} />
      <div className="flex gap-4">
        {sideShown && (
          <aside aria-label="Panneau latéral" className="hidden w-64 shrink-0 flex-col gap-4 lg:flex">
            <MiniMonth selected={selectedDate} onSelect={setSelectedDate} />
            {taskList}
          </aside>
        )}
        <div className="min-w-0 flex-1 touch-pan-y" onPointerDown={strokeStart} onPointerUp={strokeEnd}
          onPointerCancel={() => { stroke.current = null; }}>
          {view === "timeline" ? (
            <TimelineView date={selectedDate} scale={timelineScale} onScale={setTimelineScale} onToday={today}
              onOpenTask={(task) => setDetailTaskId(task.id)} />
          ) : (
            <div className="quill-calendar h-[70vh] min-h-[560px]">
              <CalendarGrid view={view} date={selectedDate} events={calendarEvents.events} look={lookOf(view)}
                onNavigate={setSelectedDate} onView={setView} onSelectSlot={selectSlot} onSelectEvent={selectEvent}
                onEventChange={changeEvent} onDropFromOutside={dropTask} dragFromOutsideItem={dragFromOutsideItem} />
            </div>
          )}
        </div>
      </div>
      <Sheet open={tasksPanelOpen} title="Unscheduled Tasks" onClose={() => setTasksPanelOpen(false)}>
        {taskList}
      </Sheet>
      <TimeBlockForm open={form.open} onOpenChange={(open) => !open && setForm(closedForm)} block={form.block}
        defaultStartTime={form.start} defaultEndTime={form.end} onSuccess={() => void fetchTimeBlocks()} />
      <TaskDetailDialog task={detailTask} open={detailTask !== null} onOpenChange={(open) => !open && setDetailTaskId(null)}
        onChanged={() => void fetchTasks()} />
    </div>
  );
}
