// The background indexing job of the signed-in workspace: five seconds after the header is
// first shown and then every minute it asks the AI service to process its indexing queue. A
// turn is skipped while the previous call still runs; answers and failures are ignored. The
// job stops when the component that holds it goes away.
import { useEffect } from "react";
import { invoke } from "../../bridge";

export const kFirstIndexingMs = 5000;
export const kIndexingEveryMs = 60_000;

// Starts the job around `run`; returns the function that stops it.
export function startIndexingJob(run: () => Promise<unknown>): () => void {
  let running = false;
  const turn = () => {
    if (running) return;
    running = true;
    run().catch(() => {}).finally(() => {
      running = false;
    });
  };
  let repeat: ReturnType<typeof setInterval> | undefined;
  const first = setTimeout(() => {
    turn();
    repeat = setInterval(turn, kIndexingEveryMs);
  }, kFirstIndexingMs);
  return () => {
    clearTimeout(first);
    clearInterval(repeat);
  };
}

export function useBackgroundIndexing(): void {
  useEffect(() => startIndexingJob(() => invoke("embeddings.process")), []);
}

// The job as a component, for a place that shows it only while the user is signed in.
export function BackgroundIndexing() {
  useBackgroundIndexing();
  return null;
}
