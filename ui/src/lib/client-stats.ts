// Durations of the operations a page makes, by operation name: the last 100 of each (older
// ones dropped first) and their count, mean, minimum, maximum and 95th percentile. Held in
// memory by the page that records into it.

export interface OperationStats {
  count: number;
  avg: number;
  min: number;
  max: number;
  p95: number;
}

export const kKeptDurations = 100;

// The figures of a list of durations in milliseconds; p95 is the ascending list's value at
// index floor(0.95 × count). An empty list gives zeros.
export function summarize(durations: readonly number[]): OperationStats {
  const count = durations.length;
  if (count === 0) return { count: 0, avg: 0, min: 0, max: 0, p95: 0 };
  const sorted = [...durations].sort((a, b) => a - b);
  const total = sorted.reduce((sum, value) => sum + value, 0);
  return { count, avg: total / count, min: sorted[0], max: sorted[count - 1], p95: sorted[Math.floor(0.95 * count)] };
}

export class ClientStats {
  private readonly durations = new Map<string, number[]>();

  record(operation: string, milliseconds: number): void {
    const list = this.durations.get(operation) ?? [];
    list.push(milliseconds);
    if (list.length > kKeptDurations) list.splice(0, list.length - kKeptDurations);
    this.durations.set(operation, list);
  }

  // Runs the operation and records how long it took, whether it succeeded or failed.
  async measure<T>(operation: string, run: () => Promise<T>, now: () => number = () => performance.now()): Promise<T> {
    const start = now();
    try {
      return await run();
    } finally {
      this.record(operation, now() - start);
    }
  }

  // Every recorded operation with its figures, in the order they were first recorded.
  snapshot(): { operation: string; stats: OperationStats }[] {
    return [...this.durations].map(([operation, list]) => ({ operation, stats: summarize(list) }));
  }
}
