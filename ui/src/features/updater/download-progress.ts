// The download's progress as the update card shows it, read from one "updater.progress" event
// whatever names its figures come under (at the top of the event or in its `data`): the share
// done (0..100), the bytes received, the bytes in all, and the speed when given. A number written
// as text counts. An event that does not yet tell all three figures gives null. Pure.
export interface DownloadProgress {
  percent: number;
  transferred: number;
  total: number;
  bytesPerSecond?: number;
}

const kTotalNames = ["total", "contentLength", "totalBytes", "size"];
const kTransferredNames = ["transferred", "downloaded", "bytesDownloaded", "current", "progress"];
const kPercentNames = ["percent", "percentage"];
const kSpeedNames = ["bytesPerSecond", "speed", "bps"];

function asNumber(value: unknown): number | undefined {
  const number = typeof value === "string" && value.trim() !== "" ? Number(value) : value;
  return typeof number === "number" && Number.isFinite(number) ? number : undefined;
}

// The first of `names` that holds a number, in the event itself, else in its `data`.
function firstNumber(sources: Record<string, unknown>[], names: string[]): number | undefined {
  for (const source of sources) {
    for (const name of names) {
      const number = asNumber(source[name]);
      if (number !== undefined) return number;
    }
  }
  return undefined;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null;
}

export function toDownloadProgress(event: unknown): DownloadProgress | null {
  if (!isRecord(event)) return null;
  const sources = isRecord(event.data) ? [event, event.data] : [event];
  const total = firstNumber(sources, kTotalNames);
  const transferred = firstNumber(sources, kTransferredNames);
  const percent = firstNumber(sources, kPercentNames)
    ?? (total !== undefined && transferred !== undefined && total > 0 ? (transferred / total) * 100 : undefined);
  if (total === undefined || transferred === undefined || percent === undefined) return null;
  const progress: DownloadProgress = { percent: Math.min(100, Math.max(0, percent)), transferred, total };
  const bytesPerSecond = firstNumber(sources, kSpeedNames);
  if (bytesPerSecond !== undefined) progress.bytesPerSecond = bytesPerSecond;
  return progress;
}
