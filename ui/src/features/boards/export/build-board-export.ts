// Builds the file of a board export in the chosen format. The picture formats go through their
// steps (capture, image, PDF), each announced before it runs so the dialog can show it; the
// data formats are written from the stores at once.
import type { Board, BoardColumn, Task } from "../../../stores/record-types";
import type { FileContent } from "../../../lib/save-file";
import type { BoardTextBuilder } from "./board-export-data";
import { boardCsv } from "./board-csv";
import { boardJson } from "./board-json";
import { boardMarkdown } from "./board-markdown";
import { boardPdf } from "./board-pdf";
import { boardExportFileName, exportFormatInfo, type BoardExportFormat } from "./export-formats";

export type ExportStep = "capture" | "image" | "pdf";

export const exportStepLabels: Record<ExportStep, string> = {
  capture: "Capture du board...",
  image: "Création de l'image...",
  pdf: "Création du PDF...",
};

const pictureSteps: Partial<Record<BoardExportFormat, ExportStep[]>> = {
  image: ["capture", "image"],
  pdf: ["capture", "image", "pdf"],
};

// How far along a picture export is when the step starts, in percent (never 0 nor 100: the
// step itself is still to do).
export function exportStepProgress(format: BoardExportFormat, step: ExportStep): number {
  const steps = pictureSteps[format] ?? [step];
  return Math.round(((steps.indexOf(step) + 1) / (steps.length + 1)) * 100);
}

// What the export needs of a captured picture (an HTMLCanvasElement).
export type BoardCanvas = Pick<HTMLCanvasElement, "width" | "height" | "toDataURL" | "toBlob">;

export interface BoardExportRequest {
  format: BoardExportFormat;
  board: Board;
  columns: readonly BoardColumn[];
  tasks: readonly Task[];
  now: Date;
  captureBoard: () => Promise<BoardCanvas>;
  // Told before each step runs; the step waits for the promise it returns (time to show it).
  onStep: (step: ExportStep) => void | Promise<void>;
}

export interface ExportedFile {
  name: string;
  mimeType: string;
  content: FileContent;
}

const textBuilders: Partial<Record<BoardExportFormat, BoardTextBuilder>> = {
  json: boardJson,
  csv: boardCsv,
  markdown: boardMarkdown,
};

function pngOf(canvas: BoardCanvas): Promise<Blob> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => (blob ? resolve(blob) : reject(new Error("The board picture could not be encoded"))), "image/png");
  });
}

async function pictureContent(request: BoardExportRequest): Promise<FileContent> {
  const { format, board, onStep } = request;
  await onStep("capture");
  const canvas = await request.captureBoard();
  await onStep("image");
  if (format === "image") return pngOf(canvas);
  const bitmap = { dataUrl: canvas.toDataURL("image/png"), width: canvas.width, height: canvas.height };
  await onStep("pdf");
  return boardPdf(bitmap, board.title, board.description);
}

export async function buildBoardExport(request: BoardExportRequest): Promise<ExportedFile> {
  const { format, board, columns, tasks, now } = request;
  const info = exportFormatInfo(format);
  const textBuilder = textBuilders[format];
  const content = textBuilder ? textBuilder(board, columns, tasks, now) : await pictureContent(request);
  return { name: boardExportFileName(board.title, now, info.extension), mimeType: info.mimeType, content };
}
