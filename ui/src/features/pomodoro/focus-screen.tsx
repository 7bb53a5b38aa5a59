// The focus screen: while focus mode is on, a modal covering the whole window (the page behind
// is inert and the focus stays inside) with the status, a large ring with the time left, the
// linked task, a word of encouragement, play or pause, and stop unless idle. Escape or "Exit
// Focus Mode (Esc)" leaves it.
import { useId } from "react";
import { Pause, Play, Square, X } from "lucide-react";
import { Button } from "../../components/ui/button";
import { useModal } from "../../components/ui/use-modal";
import { useTaskStore } from "../tasks/use-task-store";
import { elapsedShare, formatClock, statusColors, type PomodoroStatus } from "./pomodoro-rules";
import { ProgressRing } from "./progress-ring";
import { usePomodoroStore } from "./use-pomodoro-store";

const statusWords: Record<PomodoroStatus, { label: string; message: string }> = {
  work: { label: "Focus Time", message: "Stay focused on your task." },
  shortBreak: { label: "Short Break", message: "Take a deep breath." },
  longBreak: { label: "Long Break", message: "Time to recharge." },
  paused: { label: "Paused", message: "Ready to resume?" },
  idle: { label: "Ready", message: "Start a session." },
};

const roundButton = "h-16 w-16 rounded-full!";

export function FocusScreen() {
  const open = usePomodoroStore((state) => state.isFocusMode);
  const ref = useModal(open);
  const titleId = useId();
  const close = () => usePomodoroStore.getState().setFocusMode(false);
  return (
    <dialog ref={ref} aria-labelledby={titleId} aria-modal="true"
      onCancel={(event) => {
        event.preventDefault();
        close();
      }}
      className="fixed inset-0 m-0 h-full max-h-none w-full max-w-none bg-white p-0 text-slate-900 backdrop:bg-black dark:bg-slate-950 dark:text-slate-100">
      {open && <FocusContent titleId={titleId} onExit={close} />}
    </dialog>
  );
}

function FocusContent({ titleId, onExit }: { titleId: string; onExit: () => void }) {
  const status = usePomodoroStore((state) => state.status);
  const timeRemaining = usePomodoroStore((state) => state.timeRemaining);
  const total = usePomodoroStore((state) => state.periodSeconds);
  const taskId = usePomodoroStore((state) => state.currentTaskId);
  const taskTitle = useTaskStore((state) => (taskId ? state.tasks.find((task) => task.id === taskId)?.title : undefined));
  const timer = usePomodoroStore.getState;
  const words = statusWords[status];
  const color = statusColors[status];

  return (
    <div data-status={status} className="flex min-h-full flex-col items-center justify-center gap-8 p-6">
      <Button variant="ghost" className="absolute top-4 right-4" onClick={onExit}>
        <X aria-hidden className="h-4 w-4" />Exit Focus Mode (Esc)
      </Button>
      <h2 id={titleId} className="flex items-center gap-3 text-3xl font-bold">
        <span aria-hidden className="h-4 w-4 rounded-full" style={{ backgroundColor: color }} />{words.label}
      </h2>
      <ProgressRing share={elapsedShare(status, timeRemaining, total)} color={color} size={288} strokeWidth={12}>
        <span role="timer" aria-label="Time left" className="text-6xl font-bold tabular-nums">{formatClock(timeRemaining)}</span>
      </ProgressRing>
      {taskId && (
        <p className="max-w-xl text-center text-lg text-slate-700 dark:text-slate-300">
          Working on task...{taskTitle && <> <span className="font-semibold">{taskTitle}</span></>}
        </p>
      )}
      <p className="text-slate-600 dark:text-slate-400">{words.message}</p>
      <div className="flex items-center gap-4">
        {status === "idle" || status === "paused" ? (
          <Button title={status === "idle" ? "Start Session" : "Resume Session"} aria-label={status === "idle" ? "Start Session" : "Resume Session"}
            className={roundButton} onClick={() => (status === "idle" ? timer().startWork() : timer().resume())}>
            <Play aria-hidden className="h-7 w-7" />
          </Button>
        ) : (
          <Button title="Pause Session" aria-label="Pause Session" className={roundButton} onClick={() => timer().pause()}>
            <Pause aria-hidden className="h-7 w-7" />
          </Button>
        )}
        {status !== "idle" && (
          <Button variant="secondary" title="Stop Session" aria-label="Stop Session" className={roundButton} onClick={() => void timer().stop()}>
            <Square aria-hidden className="h-6 w-6" />
          </Button>
        )}
      </div>
    </div>
  );
}
