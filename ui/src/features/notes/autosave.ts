// Autosave timing for the note editor: a change (re)starts a 1000 ms timer; when it fires
// the latest draft is saved, never two saves at once. A change made during a save is saved
// after it, and closing the editor saves what is still pending at once instead of dropping
// it. Timers run on the page's event loop.
export const kAutosaveDelayMs = 1000;

export class Autosave<Draft> {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private draft: Draft | null = null;
  private running: Promise<void> | null = null;
  private closed = false;

  constructor(private readonly save: (draft: Draft) => Promise<void>) {}

  // Records the latest draft and restarts the timer.
  changed(draft: Draft): void {
    if (this.closed) return;
    this.draft = draft;
    this.clearTimer();
    this.timer = setTimeout(() => {
      this.timer = null;
      this.flush().catch(() => undefined);
    }, kAutosaveDelayMs);
  }

  // Saves the pending draft now with `saver` (the autosave by default), after any running
  // save; rejects when that save fails. Resolves at once when nothing is pending.
  async flush(saver: (draft: Draft) => Promise<void> = this.save): Promise<void> {
    this.clearTimer();
    while (this.running) await this.running;
    const draft = this.draft;
    if (draft === null) return;
    this.draft = null;
    const run = saver(draft);
    this.running = run.then(
      () => undefined,
      () => undefined,
    );
    try {
      await run;
    } finally {
      this.running = null;
    }
  }

  // Records `draft` as pending and saves it at once with `saver`.
  saveNow(draft: Draft, saver: (draft: Draft) => Promise<void>): Promise<void> {
    this.draft = draft;
    return this.flush(saver);
  }

  // Cancels the timer and saves what is pending; later changes are ignored.
  close(): Promise<void> {
    this.closed = true;
    return this.flush().catch(() => undefined);
  }

  // True while a draft waits for its timer or a save runs.
  get busy(): boolean {
    return this.draft !== null || this.running !== null;
  }

  private clearTimer(): void {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
  }
}
