// How the maintenance pages write their figures: durations in milliseconds or seconds with two
// decimals, counts with French digit grouping, byte sizes, and which durations are marked slow.
// Pure.

const frenchCount = new Intl.NumberFormat("fr-FR");

// 12.5 → "12.50ms".
export function formatMs(milliseconds: number): string {
  return milliseconds.toFixed(2) + "ms";
}

// A total in milliseconds written in seconds: 1234.5 → "1.23s".
export function formatSeconds(milliseconds: number): string {
  return (milliseconds / 1000).toFixed(2) + "s";
}

// 1234567 → "1 234 567" (narrow no-break spaces).
export function formatCount(count: number): string {
  return frenchCount.format(count);
}

// A client statistic: "-" when it is 0 or missing.
export function formatStatMs(milliseconds: number | null | undefined): string {
  return milliseconds ? formatMs(milliseconds) : "-";
}

// A slow query's mean is marked when it is over 100 ms (exactly 100 is not).
export const isSlowMean = (milliseconds: number) => milliseconds > 100;

// A client operation's 95th percentile is marked when it is over one second.
export const isSlowP95 = (milliseconds: number) => milliseconds > 1000;

// The rows a clean-up removed, over all tables.
export function deletedTotal(rows: readonly { deleted_count: number }[]): number {
  return rows.reduce((sum, row) => sum + (Number(row.deleted_count) || 0), 0);
}

const units = ["o", "Ko", "Mo", "Go"];

// 0 → "0 o", 1536 → "1,5 Ko", 5 * 2^20 → "5 Mo".
export function formatBytes(bytes: number): string {
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < units.length - 1) {
    value /= 1024;
    unit++;
  }
  const digits = unit === 0 ? 0 : 1;
  return new Intl.NumberFormat("fr-FR", { maximumFractionDigits: digits }).format(value) + " " + units[unit];
}
