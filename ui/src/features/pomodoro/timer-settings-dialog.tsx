// The "Minuteur" dialog opened from the header while the timer is idle: a copy of the timer's
// settings (work length with its presets, both break lengths, notifications and sound).
// "Annuler" drops the copy; "Démarrer" saves it and starts a work period without a task. A
// duration left empty or not a number takes its default, one out of range its nearest limit.
import { useState } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Field } from "../../components/ui/field";
import { Switch } from "../../components/ui/switch";
import { durationFromEntry, durationLimits, type DurationKey, type PomodoroSettings } from "./pomodoro-settings";
import { usePomodoroStore } from "./use-pomodoro-store";

const workPresets = [15, 25, 45, 60];

const durationFields: { key: DurationKey; label: string }[] = [
  { key: "workDuration", label: "Durée de travail (min)" },
  { key: "shortBreakDuration", label: "Pause courte" },
  { key: "longBreakDuration", label: "Pause longue" },
];

type Draft = Record<DurationKey, string> & Pick<PomodoroSettings, "notificationsEnabled" | "soundEnabled">;

function draftOf(settings: PomodoroSettings): Draft {
  return {
    workDuration: String(settings.workDuration),
    shortBreakDuration: String(settings.shortBreakDuration),
    longBreakDuration: String(settings.longBreakDuration),
    notificationsEnabled: settings.notificationsEnabled,
    soundEnabled: settings.soundEnabled,
  };
}

export function TimerSettingsDialog({ open, onClose }: { open: boolean; onClose: () => void }) {
  return (
    <Dialog open={open} title="Minuteur" description="Configuration de vos sessions" onClose={onClose}>
      {open && <SettingsForm onClose={onClose} />}
    </Dialog>
  );
}

function SettingsForm({ onClose }: { onClose: () => void }) {
  const [draft, setDraft] = useState(() => draftOf(usePomodoroStore.getState().settings));
  const change = (changes: Partial<Draft>) => setDraft((last) => ({ ...last, ...changes }));

  const start = () => {
    const timer = usePomodoroStore.getState();
    timer.updateSettings({
      workDuration: durationFromEntry("workDuration", draft.workDuration),
      shortBreakDuration: durationFromEntry("shortBreakDuration", draft.shortBreakDuration),
      longBreakDuration: durationFromEntry("longBreakDuration", draft.longBreakDuration),
      notificationsEnabled: draft.notificationsEnabled,
      soundEnabled: draft.soundEnabled,
    });
    onClose();
    timer.startWork();
  };

  return (
    <form noValidate className="flex flex-col gap-4" onSubmit={(event) => {
      event.preventDefault();
      start();
    }}>
      <div role="group" aria-label="Durées de travail proposées" className="flex gap-2">
        {workPresets.map((minutes) => (
          <Button key={minutes} variant={draft.workDuration === String(minutes) ? "primary" : "secondary"}
            aria-pressed={draft.workDuration === String(minutes)} className="flex-1"
            onClick={() => change({ workDuration: String(minutes) })}>
            {minutes}m
          </Button>
        ))}
      </div>
      {durationFields.map(({ key, label }) => (
        <Field key={key} label={label} type="number" inputMode="numeric" step={1}
          min={durationLimits[key].min} max={durationLimits[key].max}
          hint={`De ${durationLimits[key].min} à ${durationLimits[key].max} minutes`}
          value={draft[key]} onChange={(event) => change({ [key]: event.target.value })} />
      ))}
      <Switch label="Notifications" checked={draft.notificationsEnabled} onChange={(notificationsEnabled) => change({ notificationsEnabled })} />
      <Switch label="Son" checked={draft.soundEnabled} onChange={(soundEnabled) => change({ soundEnabled })} />
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose}>Annuler</Button>
        <Button type="submit">Démarrer</Button>
      </div>
    </form>
  );
}
