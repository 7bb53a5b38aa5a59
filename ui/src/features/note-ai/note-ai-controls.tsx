// The note editor's AI tools: the command menu, the run of the chosen command with its toasts,
// and the review of the tasks "extract-tasks" found. One command runs at a time. Where a result
// goes is the editor's `appendToNote`.
import { format } from "date-fns";
import { useRef, useState } from "react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import { refreshAiCredits } from "../shell/use-ai-credits";
import type { GeneratedTask } from "../task-ai/extracted-task";
import { TaskPreviewDialog } from "../task-ai/task-preview-dialog";
import { NoteAICommandMenu } from "./note-ai-command-menu";
import type { NoteCommandId } from "./note-commands";
import { runNoteCommand, type Notice } from "./run-note-command";

export interface NoteAiControlsProps {
  markdown: string;
  noteTitle: string;
  // Adds Markdown to the note as blocks; rejects when it cannot.
  appendToNote: (markdown: string) => Promise<void>;
}

function showNotice({ tone, title, description }: Notice): void {
  if (tone === "success") toast.success(title, { description });
  else if (tone === "error") toast.error(title, { description });
  else toast(title, { description });
}

export function NoteAiControls({ markdown, noteTitle, appendToNote }: NoteAiControlsProps) {
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const [review, setReview] = useState<GeneratedTask[]>([]);
  const [reviewOpen, setReviewOpen] = useState(false);

  async function run(command: NoteCommandId) {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await runNoteCommand({ command, markdown, noteTitle, today: format(new Date(), "yyyy-MM-dd") }, {
        ask: (args) => invoke("ai.noteCommand", args),
        appendToNote,
        reviewTasks: (tasks) => {
          setReview(tasks);
          setReviewOpen(true);
        },
        creditsSpent: () => void refreshAiCredits(),
        notify: showNotice,
      });
    } finally {
      running.current = false;
      setBusy(false);
    }
  }

  return (
    <>
      <NoteAICommandMenu busy={busy} onCommand={(command) => void run(command)} />
      <TaskPreviewDialog tasks={review} open={reviewOpen} onOpenChange={setReviewOpen}
        onSaved={() => {
          toast.success("Tâches créées avec succès");
          setReview([]);
        }} />
    </>
  );
}
