// The review of tasks the AI generated (from a note's "extract-tasks"): every task with a check
// box, all checked at first, its priority, estimate, description and tags; "Save" creates the
// checked tasks together as AI-generated to-do tasks, then closes and runs `onSaved`.
import { useState } from "react";
import { toast } from "sonner";
import { Badge, type BadgeTone } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { useTaskStore } from "../tasks/use-task-store";
import type { GeneratedTask } from "./extracted-task";

export interface TaskPreviewDialogProps {
  tasks: GeneratedTask[];
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onSaved?: () => void;
}

const priorityTones: Partial<Record<string, BadgeTone>> = { high: "red", medium: "yellow", low: "blue" };

export function TaskPreviewDialog({ tasks, open, onOpenChange, onSaved }: TaskPreviewDialogProps) {
  const [saving, setSaving] = useState(false);
  return (
    <Dialog open={open} wide title="Review Generated Tasks"
      description="Select the tasks you want to add to your project. You can edit them later."
      onClose={() => !saving && onOpenChange(false)}>
      <Review tasks={tasks} saving={saving} setSaving={setSaving} onCancel={() => onOpenChange(false)}
        onSaved={() => {
          onOpenChange(false);
          onSaved?.();
        }} />
    </Dialog>
  );
}

// The dialog's content, mounted on each opening so that every task starts checked.
function Review({ tasks, saving, setSaving, onCancel, onSaved }: {
  tasks: GeneratedTask[];
  saving: boolean;
  setSaving: (saving: boolean) => void;
  onCancel: () => void;
  onSaved: () => void;
}) {
  const [checked, setChecked] = useState<ReadonlySet<number>>(() => new Set(tasks.keys()));
  const allChecked = tasks.length > 0 && checked.size === tasks.length;

  function toggle(index: number) {
    const next = new Set(checked);
    if (!next.delete(index)) next.add(index);
    setChecked(next);
  }

  async function save() {
    const chosen = tasks.filter((_task, index) => checked.has(index));
    if (chosen.length === 0) {
      toast.error("No tasks selected", { description: "Please select at least one task to save." });
      return;
    }
    setSaving(true);
    try {
      await Promise.all(chosen.map(({ title, description, priority, tags }) =>
        useTaskStore.getState().addTask({ title, description, priority, tags, status: "todo", ai_generated: true, ai_prompts: [] })));
      toast.success("Tasks saved successfully", { description: "Created " + chosen.length + " new task" + (chosen.length > 1 ? "s" : "") });
      onSaved();
    } catch (error) {
      toast.error("Failed to save tasks", { description: error instanceof Error && error.message ? error.message : "Please try again." });
    } finally {
      setSaving(false);
    }
  }

  return (
    <div className="flex flex-col gap-4">
      <label className="flex items-center gap-2 text-sm font-medium">
        <input type="checkbox" checked={allChecked} disabled={saving} className="h-4 w-4 accent-blue-600"
          onChange={() => setChecked(allChecked ? new Set() : new Set(tasks.keys()))} />
        {"Select all (" + checked.size + "/" + tasks.length + ")"}
      </label>
      <ul className="flex max-h-[60vh] flex-col gap-2 overflow-y-auto">
        {tasks.map((task, index) => (
          <li key={index} className="rounded-md border border-slate-200 p-3 dark:border-slate-700">
            <div className="flex flex-wrap items-center gap-2">
              <label className="flex min-w-0 flex-1 items-center gap-2 font-medium">
                <input type="checkbox" checked={checked.has(index)} disabled={saving} className="h-4 w-4 shrink-0 accent-blue-600"
                  onChange={() => toggle(index)} />
                <span className="break-words">{task.title}</span>
              </label>
              <Badge tone={priorityTones[task.priority] ?? "neutral"}>{task.priority}</Badge>
              <span className="text-xs text-slate-500 dark:text-slate-400">{"~" + task.estimated_hours + "h"}</span>
            </div>
            {task.description && <p className="mt-1 ml-6 text-sm text-slate-600 dark:text-slate-400">{task.description}</p>}
            {task.tags.length > 0 && (
              <div className="mt-2 ml-6 flex flex-wrap gap-1">
                {task.tags.map((tag) => <Badge key={tag}>{tag}</Badge>)}
              </div>
            )}
          </li>
        ))}
      </ul>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel} disabled={saving}>Cancel</Button>
        <Button onClick={() => void save()} disabled={saving || checked.size === 0}>
          {saving ? "Saving..." : "Save" + (checked.size > 0 ? " (" + checked.size + ")" : "")}
        </Button>
      </div>
    </div>
  );
}
