// The dialog that edits a task with the task form; it says nothing itself: the caller closes it
// (or goes back to where it came from) when the form succeeds or is cancelled.
import { Dialog } from "../../../components/ui/dialog";
import type { Task } from "../../../stores/record-types";
import { TaskForm } from "../form";

export interface EditTaskDialogProps {
  task: Task;
  open: boolean;
  onSaved: () => void;
  onCancel: () => void;
}

export function EditTaskDialog({ task, open, onSaved, onCancel }: EditTaskDialogProps) {
  return (
    <Dialog open={open} onClose={onCancel} wide title="Modifier la tâche" description="Mettez à jour les informations de votre tâche.">
      <TaskForm task={task} onSuccess={onSaved} onCancel={onCancel} />
    </Dialog>
  );
}
