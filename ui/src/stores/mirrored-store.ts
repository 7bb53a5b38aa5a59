// createMirroredStore makes every use*Store hook the same way: a zustand store holding the
// mirror of one core store, fed by its "<area>.getState" snapshot and "<area>.changed" patches
// (PatchFeed orders the two), and actions that call the core and set `error` on failure.
// connectMirroredStores() starts the feeds of every registered store. Page event loop only.
import { create, type StoreApi, type UseBoundStore } from "zustand";
import { errorMessage, invoke, subscribe } from "../bridge";
import type { CallArgs, EventName, MethodName, Value } from "../bridge/methods";
import { PatchFeed } from "./patch-feed";

// Calls a core method; a failure sets the store's `error` to its message and is raised.
export type CoreCall = <M extends MethodName>(method: M, ...args: CallArgs<M>) => Promise<Value<M>>;

interface MirrorConfig<S extends object, P, A> {
  name: string;                      // "[Notes]" in diagnostics
  initial: S;
  stateMethod: MethodName;           // "notes.getState"
  event: EventName;                  // "notes.changed"
  applyPatch: (state: S, patch: P) => S;
  fromSnapshot?: (snapshot: S) => S; // defaults to the snapshot itself
  actions: (call: CoreCall, get: () => S & A, set: (partial: Partial<S>) => void) => A;
}

export interface MirroredStore<S, A> {
  use: UseBoundStore<StoreApi<S & A & { applyPatch(patch: unknown): void }>>;
  connect(): () => void;
  // Settles once the core's first snapshot (or the failure to read it) has been applied: until
  // then the mirror holds only its initial state.
  ready: Promise<void>;
}

const registry: { connect(): () => void }[] = [];

export function createMirroredStore<S extends object, P, A>(config: MirrorConfig<S, P, A>): MirroredStore<S, A> {
  type Full = S & A & { applyPatch(patch: unknown): void };
  const use = create<Full>()((set, get) => {
    const call: CoreCall = async (method, ...args) => {
      try {
        return await invoke(method, ...args);
      } catch (error) {
        set({ error: errorMessage(error) } as unknown as Partial<Full>);
        throw error;
      }
    };
    return {
      ...config.initial,
      ...config.actions(call, get, (partial) => set(partial as Partial<Full>)),
      applyPatch: (patch: unknown) => set((state) => config.applyPatch(state, patch as P)),
    };
  });
  let markReady = () => {};
  const ready = new Promise<void>((resolve) => { markReady = resolve; });
  const connect = () => {
    const feed = new PatchFeed<S, P>(
      (patch) => use.getState().applyPatch(patch),
      (snapshot) => use.setState((config.fromSnapshot ?? ((s: S) => s))(snapshot) as Partial<Full>),
    );
    const stop = subscribe(config.event, (patch) => feed.patch(patch as P));
    invoke(config.stateMethod)
      .then((snapshot) => feed.snapshot(snapshot as S))
      .catch((error) => {
        console.error(config.name + " Error loading state:", error);
        feed.snapshot(null);
      })
      .finally(markReady);
    return stop;
  };
  registry.push({ connect });
  return { use, connect, ready };
}

// Starts the feed of every store made with createMirroredStore; returns what stops them all.
export function connectMirroredStores(): () => void {
  const stops = registry.map((store) => store.connect());
  return () => stops.forEach((stop) => stop());
}
