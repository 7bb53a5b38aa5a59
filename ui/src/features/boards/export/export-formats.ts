// The five files a board can be exported as, in the order the export dialog offers them: the
// picture formats capture the board view, the data formats are written from the stores.
import { format } from "date-fns";

export type BoardExportFormat = "image" | "pdf" | "json" | "csv" | "markdown";

export interface BoardExportFormatInfo {
  value: BoardExportFormat;
  label: string;
  hint: string;
  extension: string;
  mimeType: string;
  success: string;
}

export const boardExportFormats: readonly BoardExportFormatInfo[] = [
  { value: "image", label: "Image (PNG)", hint: "Export as a high-quality image file",
    extension: "png", mimeType: "image/png", success: "Board exported as image" },
  { value: "pdf", label: "PDF Document", hint: "Export as a PDF document for printing or sharing",
    extension: "pdf", mimeType: "application/pdf", success: "Board exported as PDF" },
  { value: "json", label: "JSON Data", hint: "Export structured data for backup or integration",
    extension: "json", mimeType: "application/json", success: "Board exported as JSON" },
  { value: "csv", label: "CSV Spreadsheet", hint: "Export tasks as a spreadsheet for Excel or Google Sheets",
    extension: "csv", mimeType: "text/csv;charset=utf-8;", success: "Board exported as CSV" },
  { value: "markdown", label: "Markdown", hint: "Export as Markdown document for documentation",
    extension: "md", mimeType: "text/markdown;charset=utf-8;", success: "Board exported as Markdown" },
];

export function exportFormatInfo(format: BoardExportFormat): BoardExportFormatInfo {
  const info = boardExportFormats.find((entry) => entry.value === format);
  if (!info) throw new Error("Unknown export format: " + String(format));
  return info;
}

// The file name of an export: the title in lower case, white-space runs as "-", only letters
// (any script, with their accents), digits, "-" and "_" kept, at most 80 characters ("board" when
// nothing is left), then the local time stamp yyyy-MM-dd-HHmmss and the extension.
const maxTitleLength = 80;

export function boardExportFileName(title: string | null | undefined, now: Date, extension: string): string {
  const kept = (title ?? "").normalize("NFC").trim().toLowerCase()
    .replace(/\s+/gu, "-")
    .replace(/[^\p{L}\p{M}\p{Nd}_-]/gu, "");
  const base = Array.from(kept).slice(0, maxTitleLength).join("") || "board";
  return `${base}-${format(now, "yyyy-MM-dd-HHmmss")}.${extension}`;
}

