// The "Getting Started with Quillmark" card, shown until the essential steps are done or the
// user closes it: the share of steps done, the essential steps, the optional ones ("Mark Done",
// "Skip" for optional steps) and "Reset Progress". Only the user's buttons complete steps.
import { CircleCheck, Circle } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { CloseButton } from "../../components/ui/close-button";
import { ProgressBar } from "./progress-bar";
import { useOnboardingStore, type ChecklistStep } from "./use-onboarding-store";

export function GettingStartedChecklist() {
  const checklist = useOnboardingStore((state) => state.checklist);
  const shown = useOnboardingStore((state) => !state.isOnboardingComplete && !state.dismissedAt);
  if (!shown) return null;
  const { dismissOnboarding, resetChecklist } = useOnboardingStore.getState();
  const done = checklist.filter((step) => step.completed).length;
  const percent = Math.round((done / checklist.length) * 100);

  return (
    <Card className="mb-6" title="Getting Started with Quillmark"
      description="Complete these steps to get the most out of Quillmark"
      actions={<CloseButton onClick={dismissOnboarding} />}>
      <div className="flex items-center justify-between gap-2 text-sm text-slate-600 dark:text-slate-400">
        <span>{done} of {checklist.length} completed</span>
        <span className="font-medium tabular-nums">{percent}%</span>
      </div>
      <ProgressBar label="Getting started progress" percent={percent} className="mt-2" />
      <StepSection title="Essential Steps" steps={checklist.filter((step) => !step.optional)} />
      <StepSection title="Optional (Recommended)" steps={checklist.filter((step) => step.optional)} />
      <Button variant="ghost" className="mt-4" onClick={resetChecklist}>Reset Progress</Button>
    </Card>
  );
}

function StepSection({ title, steps }: { title: string; steps: ChecklistStep[] }) {
  return (
    <section className="mt-5" aria-label={title}>
      <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">{title}</h3>
      <ul className="mt-2 flex flex-col gap-2">
        {steps.map((step) => <StepRow key={step.id} step={step} />)}
      </ul>
    </section>
  );
}

function StepRow({ step }: { step: ChecklistStep }) {
  const { completeChecklistItem, skipChecklistItem } = useOnboardingStore.getState();
  const Mark = step.completed ? CircleCheck : Circle;
  return (
    <li aria-label={step.title}
      className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 p-3 dark:border-slate-700">
      <Mark aria-hidden className={"size-5 shrink-0 " + (step.completed ? "text-green-600 dark:text-green-400" : "text-slate-400")} />
      <div className="min-w-0 flex-1">
        <p className={"text-sm font-medium " + (step.completed
          ? "text-slate-500 line-through dark:text-slate-400"
          : "text-slate-900 dark:text-slate-100")}>{step.title}</p>
        <p className="text-xs text-slate-600 dark:text-slate-400">{step.description}</p>
      </div>
      {!step.completed && (
        <div className="flex gap-2">
          {step.optional && <Button variant="ghost" onClick={() => skipChecklistItem(step.id)}>Skip</Button>}
          <Button variant="secondary" onClick={() => completeChecklistItem(step.id)}>Mark Done</Button>
        </div>
      )}
    </li>
  );
}
