// How the metrics tab writes its figures: durations in minutes, hours or days, and a column's
// share of the board's tasks as a whole percentage.

// A duration given in hours: none → "N/A"; under an hour → whole minutes ("30min"); under a
// day → hours with one decimal ("5.3h"); otherwise days with one decimal ("1.5j").
export function formatDuration(hours: number | null | undefined): string {
  if (hours === null || hours === undefined || !Number.isFinite(hours)) return "N/A";
  if (hours < 1) return `${Math.round(hours * 60)}min`;
  if (hours < 24) return `${hours.toFixed(1)}h`;
  return `${(hours / 24).toFixed(1)}j`;
}

// The rounded percentage `count` makes of `total`; 0 when there are no tasks at all.
export function sharePercent(count: number, total: number): number {
  return total > 0 ? Math.round((count / total) * 100) : 0;
}
