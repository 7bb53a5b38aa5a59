// "Export Board": saves the board as a PNG picture, a PDF, JSON data, a CSV table of its tasks
// or a Markdown document. The picture formats capture the board view on the page; while one is
// built the dialog shows the running step with a progress bar and cannot be closed. Success
// closes the dialog; a failure leaves it open.
import { useId, useState } from "react";
import { FileBraces, FileImage, FileSpreadsheet, FileText, FileType, type LucideIcon } from "lucide-react";
import { toast } from "sonner";
import { Button } from "../../../components/ui/button";
import { Dialog } from "../../../components/ui/dialog";
import { saveFile } from "../../../lib/save-file";
import { useTaskStore } from "../../tasks/use-task-store";
import { getBoard, useColumnStore } from "../use-board-store";
import { captureBoard } from "./board-capture";
import { buildBoardExport, exportStepLabels, exportStepProgress, type ExportStep } from "./build-board-export";
import { boardExportFormats, exportFormatInfo, type BoardExportFormat } from "./export-formats";

export interface BoardExportDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  boardId: string;
}

const formatIcons: Record<BoardExportFormat, LucideIcon> = {
  image: FileImage,
  pdf: FileType,
  json: FileBraces,
  csv: FileSpreadsheet,
  markdown: FileText,
};

const firstFormat = boardExportFormats[0].value;

// Resolves once the page has painted what changed, before a long step blocks it.
const nextPaint = () => new Promise<void>((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));

export function BoardExportDialog({ open, onOpenChange, boardId }: BoardExportDialogProps) {
  const [format, setFormat] = useState<BoardExportFormat>(firstFormat);
  const [busy, setBusy] = useState(false);
  const [step, setStep] = useState<ExportStep | null>(null);
  // Each opening starts from the first format.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) setFormat(firstFormat);
  }

  function close() {
    if (!busy) onOpenChange(false);
  }

  async function runExport() {
    const board = getBoard(boardId);
    if (!board) {
      toast.error("Board not found");
      return;
    }
    setBusy(true);
    try {
      const file = await buildBoardExport({
        format,
        board,
        columns: useColumnStore.getState().columns,
        tasks: useTaskStore.getState().tasks,
        now: new Date(),
        captureBoard,
        onStep: (next) => {
          setStep(next);
          return nextPaint();
        },
      });
      saveFile(file.name, file.mimeType, file.content);
      toast.success(exportFormatInfo(format).success);
      onOpenChange(false);
    } catch (error) {
      console.error("[Boards] Error exporting board:", error);
      toast.error("Failed to export board");
    } finally {
      setBusy(false);
      setStep(null);
    }
  }

  return (
    <Dialog open={open} title="Export Board" description="Choose a format to export your Kanban board" onClose={close}>
      <FormatChoices value={format} disabled={busy} onChange={setFormat} />
      {busy && step && <StepProgress label={exportStepLabels[step]} percent={exportStepProgress(format, step)} />}
      <div className="mt-6 flex justify-end gap-2">
        <Button variant="secondary" disabled={busy} onClick={close}>Cancel</Button>
        <Button disabled={busy} onClick={() => void runExport()}>{busy ? "Exporting..." : "Export"}</Button>
      </div>
    </Dialog>
  );
}

function FormatChoices({ value, disabled, onChange }: { value: BoardExportFormat; disabled: boolean; onChange: (format: BoardExportFormat) => void }) {
  const name = useId();
  return (
    <fieldset disabled={disabled} className="flex flex-col gap-2">
      <legend className="sr-only">Format</legend>
      {boardExportFormats.map((entry) => {
        const Icon = formatIcons[entry.value];
        const hintId = `${name}-${entry.value}-hint`;
        return (
          <label key={entry.value}
            className="flex cursor-pointer items-start gap-3 rounded-md border border-slate-200 p-3 hover:bg-slate-50 has-checked:border-blue-600 has-checked:bg-blue-50 has-focus-visible:outline-2 has-focus-visible:outline-blue-600 dark:border-slate-700 dark:hover:bg-slate-800 dark:has-checked:border-blue-400 dark:has-checked:bg-blue-950">
            <input type="radio" name={name} value={entry.value} checked={value === entry.value}
              onChange={() => onChange(entry.value)} aria-describedby={hintId}
              className="mt-0.5 h-4 w-4 shrink-0 border-slate-300 dark:border-slate-600" />
            <Icon aria-hidden className="mt-0.5 h-4 w-4 shrink-0 text-slate-500 dark:text-slate-400" />
            <span className="flex flex-col">
              <span className="text-sm font-medium text-slate-900 dark:text-slate-100">{entry.label}</span>
              <span id={hintId} className="text-xs text-slate-500 dark:text-slate-400">{entry.hint}</span>
            </span>
          </label>
        );
      })}
    </fieldset>
  );
}

function StepProgress({ label, percent }: { label: string; percent: number }) {
  return (
    <div className="mt-4" aria-live="polite">
      <p className="mb-1 text-sm text-slate-700 dark:text-slate-300">{label}</p>
      <div role="progressbar" aria-label={label} aria-valuemin={0} aria-valuemax={100} aria-valuenow={percent}
        className="h-2 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        <div className="h-full rounded-full bg-blue-600 transition-[width]" style={{ width: percent + "%" }} />
      </div>
    </div>
  );
}
