// "Tout générer" without the page: queue every item, wait a second, then process the queue
// and reload the figures round after round, two seconds apart, until a round processes
// nothing or a request fails. Each step reports its own failure; the loop only decides what
// comes next, and stops early once its signal is aborted (the page went away).

export interface ProcessRound {
  processed: number;
  failed: number;
}

export interface GenerateAllSteps {
  queueAll: () => Promise<boolean>;                  // false when the request failed
  processOnce: () => Promise<ProcessRound | null>;   // null when the request failed
  reload: () => Promise<boolean>;
  wait: (ms: number, signal: AbortSignal) => Promise<void>;
}

export type GenerateAllEnd =
  | { kind: "finished"; failed: number }   // a round processed nothing; `failed` counts every round
  | { kind: "failed" }
  | { kind: "cancelled" };

export const kFirstRoundDelayMs = 1000;
export const kRoundDelayMs = 2000;

// Another round follows only one that processed something, whatever failed in it.
export function anotherRound(round: ProcessRound): boolean {
  return round.processed > 0;
}

export async function generateAll(steps: GenerateAllSteps, signal: AbortSignal): Promise<GenerateAllEnd> {
  const cancelled = { kind: "cancelled" } as const;
  if (!(await steps.queueAll())) return { kind: "failed" };
  await steps.wait(kFirstRoundDelayMs, signal);
  let failed = 0;
  for (;;) {
    if (signal.aborted) return cancelled;
    const round = await steps.processOnce();
    if (signal.aborted) return cancelled;
    if (!round) return { kind: "failed" };
    failed += round.failed;
    if (!(await steps.reload())) return { kind: "failed" };
    if (!anotherRound(round)) return { kind: "finished", failed };
    await steps.wait(kRoundDelayMs, signal);
  }
}

// A pause that ends at once when the signal is aborted.
export function pause(ms: number, signal: AbortSignal): Promise<void> {
  return new Promise((resolve) => {
    if (signal.aborted) return resolve();
    const timer = setTimeout(done, ms);
    function done() {
      clearTimeout(timer);
      signal.removeEventListener("abort", done);
      resolve();
    }
    signal.addEventListener("abort", done);
  });
}
