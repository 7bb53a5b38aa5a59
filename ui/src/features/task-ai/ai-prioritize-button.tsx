// The tasks page's "AI Prioritize" button ("Analyzing..." and disabled while the service ranks
// the open tasks) and the review dialog it opens with the ranking.
import { Loader2, Sparkles } from "lucide-react";
import { useMemo, useState } from "react";
import { Button } from "../../components/ui/button";
import { useTaskStore } from "../tasks/use-task-store";
import { applyPrioritization, requestPrioritization, type Prioritization } from "./prioritization";
import { PrioritizationDialog } from "./prioritization-dialog";

export function AiPrioritizeButton() {
  const tasks = useTaskStore((state) => state.tasks);
  const liveTasks = useMemo(() => tasks.filter((task) => !task.deleted_at), [tasks]);
  const [running, setRunning] = useState(false);
  const [result, setResult] = useState<Prioritization | null>(null);
  const [open, setOpen] = useState(false);

  const prioritize = async () => {
    setRunning(true);
    try {
      const found = await requestPrioritization(useTaskStore.getState().tasks);
      if (found) {
        setResult(found);
        setOpen(true);
      }
    } finally {
      setRunning(false);
    }
  };

  return (
    <>
      <Button variant="secondary" disabled={running} aria-busy={running} onClick={() => void prioritize()}>
        {running ? <Loader2 aria-hidden className="h-4 w-4 animate-spin" /> : <Sparkles aria-hidden className="h-4 w-4" />}
        {running ? "Analyzing..." : "AI Prioritize"}
      </Button>
      {result && (
        <PrioritizationDialog tasks={liveTasks} prioritizedTasks={result.ranked} overallStrategy={result.strategy}
          open={open} onOpenChange={setOpen} onApply={(ids) => void applyPrioritization(ids, result.ranked)} />
      )}
    </>
  );
}
