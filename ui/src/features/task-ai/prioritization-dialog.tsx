// PrioritizationDialog: the review of an AI prioritisation. The service's strategy, then one row
// per ranked task in ranking order (all checked at first) with its rank, title, a "Changed"
// badge when the suggestion differs, the current and suggested priorities and the reason.
// "Apply" hands the checked task ids to `onApply` and closes.
import { ArrowRight } from "lucide-react";
import { useId, useMemo, useState } from "react";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import type { Task, TaskPriority } from "../../stores/record-types";
import { toggled } from "../folders/folder-selection";
import { priorityLook } from "./ai-labels";
import { prioritizedRows, type PrioritizedRow, type RankedTask } from "./prioritization";

export interface PrioritizationDialogProps {
  tasks: readonly Task[];
  prioritizedTasks: readonly RankedTask[];
  overallStrategy: string;
  open: boolean;
  onOpenChange: (open: boolean) => void;
  onApply: (taskIds: string[]) => void;
}

export function PrioritizationDialog({ tasks, prioritizedTasks, overallStrategy, open, onOpenChange, onApply }: PrioritizationDialogProps) {
  const rows = useMemo(() => prioritizedRows(tasks, prioritizedTasks), [tasks, prioritizedTasks]);
  return (
    <Dialog open={open} onClose={() => onOpenChange(false)} wide title="AI Task Prioritization"
      description="Review and apply the suggested priority changes. Select which changes to apply.">
      <PrioritizationReview rows={rows} strategy={overallStrategy} onCancel={() => onOpenChange(false)} onApply={(ids) => {
        onApply(ids);
        onOpenChange(false);
      }} />
    </Dialog>
  );
}

// Mounted while the dialog is open, so every row is checked again each time it opens.
function PrioritizationReview({ rows, strategy, onCancel, onApply }: {
  rows: PrioritizedRow[]; strategy: string; onCancel: () => void; onApply: (ids: string[]) => void;
}) {
  const [checked, setChecked] = useState<string[]>(() => rows.map((row) => row.task.id));
  // A row whose task went away since the dialog opened is no longer counted.
  const chosen = rows.map((row) => row.task.id).filter((id) => checked.includes(id));
  const allChecked = rows.length > 0 && chosen.length === rows.length;
  return (
    <div className="flex flex-col gap-4">
      <div className="rounded-md border border-blue-200 bg-blue-50 p-3 text-sm text-blue-900 dark:border-blue-900 dark:bg-blue-950 dark:text-blue-100">
        <p className="font-semibold">Prioritization Strategy:</p>
        <p className="mt-1 whitespace-pre-wrap">{strategy}</p>
      </div>
      <label className="flex items-center gap-2 text-sm font-medium text-slate-800 dark:text-slate-200">
        <input type="checkbox" checked={allChecked} disabled={rows.length === 0} className="h-4 w-4 accent-blue-600"
          onChange={() => setChecked(allChecked ? [] : rows.map((row) => row.task.id))} />
        {"Select all (" + chosen.length + "/" + rows.length + ")"}
      </label>
      <ul className="flex max-h-[50vh] flex-col gap-2 overflow-y-auto">
        {rows.map((row) => (
          <ReviewRow key={row.task.id} row={row} checked={chosen.includes(row.task.id)}
            onToggle={() => setChecked((ids) => toggled(ids, row.task.id))} />
        ))}
      </ul>
      <div className="flex justify-end gap-2">
        <Button variant="secondary" onClick={onCancel}>Cancel</Button>
        <Button disabled={chosen.length === 0} onClick={() => onApply(chosen)}>
          {chosen.length > 0 ? "Apply (" + chosen.length + ")" : "Apply"}
        </Button>
      </div>
    </div>
  );
}

function ReviewRow({ row, checked, onToggle }: { row: PrioritizedRow; checked: boolean; onToggle: () => void }) {
  const id = useId();
  return (
    <li className="flex items-start gap-3 rounded-md border border-slate-200 p-3 dark:border-slate-700">
      <input type="checkbox" checked={checked} onChange={onToggle} aria-labelledby={id + "-title"} aria-describedby={id + "-explanation"}
        className="mt-1 h-4 w-4 shrink-0 accent-blue-600" />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-sm font-semibold text-slate-500 dark:text-slate-400">{"#" + row.ranked.order}</span>
          <span id={id + "-title"} className="font-medium break-words text-slate-900 dark:text-slate-100">{row.task.title}</span>
          {row.changed && <Badge tone="blue">Changed</Badge>}
        </div>
        <div className="mt-1 flex items-center gap-1.5">
          <PriorityBadge priority={row.task.priority} />
          <ArrowRight aria-hidden className="h-3.5 w-3.5 text-slate-400" />
          <span className="sr-only">→</span>
          <PriorityBadge priority={row.ranked.suggested_priority} />
        </div>
        <p id={id + "-explanation"} className="mt-1 text-sm text-slate-600 dark:text-slate-400">{row.ranked.explanation}</p>
      </div>
    </li>
  );
}

function PriorityBadge({ priority }: { priority: TaskPriority }) {
  const look = priorityLook[priority] ?? priorityLook.medium;
  return <Badge tone={look.tone}>{look.label}</Badge>;
}
