// Listeners by event name, shared by both transports: a transport feeds dispatch(), views
// register with add(). Runs on the page's event loop.
export type EventListener = (payload: unknown) => void;

export class EventHub {
  private readonly listeners = new Map<string, Set<EventListener>>();

  // Registers fn for one event; returns the function that removes it.
  add(event: string, fn: EventListener): () => void {
    let set = this.listeners.get(event);
    if (!set) {
      set = new Set();
      this.listeners.set(event, set);
    }
    set.add(fn);
    return () => {
      set.delete(fn);
      if (set.size === 0) this.listeners.delete(event);
    };
  }

  // Calls every listener of the event; one listener's failure does not stop the others.
  dispatch(event: string, payload: unknown): void {
    for (const fn of [...(this.listeners.get(event) ?? [])]) {
      try {
        fn(payload);
      } catch (error) {
        console.error("[Bridge] listener of " + event + " failed:", error);
      }
    }
  }
}
