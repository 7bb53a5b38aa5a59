// The timer's place in the wide header. Idle: the "Pomodoro Timer" button, which opens the
// "Minuteur" settings dialog. Running or paused: the progress ring in the status' colour, the
// time left, "Pause" or "Reprendre", "Arrêter" and "Mode Focus". Also asks for the
// notification permission once the header is first drawn.
import { useEffect, useState } from "react";
import { Focus, Pause, Play, Square, Timer } from "lucide-react";
import { Button } from "../../components/ui/button";
import { elapsedShare, formatClock, statusColors } from "./pomodoro-rules";
import { ProgressRing } from "./progress-ring";
import { TimerSettingsDialog } from "./timer-settings-dialog";
import { askForNotificationsOnce, usePomodoroStore } from "./use-pomodoro-store";

const headerButton = "px-2 py-1.5 text-slate-700 hover:bg-slate-100 dark:text-slate-200 dark:hover:bg-slate-800";

export function PomodoroHeaderControls() {
  const idle = usePomodoroStore((state) => state.status === "idle");
  useEffect(() => askForNotificationsOnce(), []);
  return idle ? <IdleButton /> : <RunningControls />;
}

function IdleButton() {
  const [open, setOpen] = useState(false);
  return (
    <>
      <Button variant="ghost" title="Pomodoro Timer" aria-label="Pomodoro Timer" className={headerButton} onClick={() => setOpen(true)}>
        <Timer aria-hidden className="h-4 w-4" />
      </Button>
      <TimerSettingsDialog open={open} onClose={() => setOpen(false)} />
    </>
  );
}

function RunningControls() {
  const status = usePomodoroStore((state) => state.status);
  const timeRemaining = usePomodoroStore((state) => state.timeRemaining);
  const total = usePomodoroStore((state) => state.periodSeconds);
  const paused = status === "paused";
  const timer = usePomodoroStore.getState;
  return (
    <div role="group" aria-label="Minuteur Pomodoro" className="flex items-center gap-1">
      <ProgressRing share={elapsedShare(status, timeRemaining, total)} color={statusColors[status]} size={28} strokeWidth={3} />
      <span role="timer" aria-label="Temps restant" className="min-w-12 px-1 text-sm font-semibold text-slate-900 tabular-nums dark:text-slate-100">
        {formatClock(timeRemaining)}
      </span>
      {paused ? (
        <Button variant="ghost" title="Reprendre" aria-label="Reprendre" className={headerButton} onClick={() => timer().resume()}>
          <Play aria-hidden className="h-4 w-4" />
        </Button>
      ) : (
        <Button variant="ghost" title="Pause" aria-label="Pause" className={headerButton} onClick={() => timer().pause()}>
          <Pause aria-hidden className="h-4 w-4" />
        </Button>
      )}
      <Button variant="ghost" title="Arrêter" aria-label="Arrêter" className={headerButton} onClick={() => void timer().stop()}>
        <Square aria-hidden className="h-4 w-4" />
      </Button>
      <Button variant="ghost" title="Mode Focus" aria-label="Mode Focus" className={headerButton} onClick={() => timer().setFocusMode(true)}>
        <Focus aria-hidden className="h-4 w-4" />
      </Button>
    </div>
  );
}
