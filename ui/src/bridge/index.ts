// The UI's single door to the core: invoke a method by name, subscribe to core events, and
// know the platform. Picks the desktop bridge (window.__QUILL__) or the web edition's HTTP
// transport. Runs on the page's event loop.
import { BridgeError, unwrapReply } from "./errors";
import { EventHub } from "./event-hub";
import type { EventName, MethodName } from "./methods";
import { getPlatform } from "./platform";
import { WebEventStream, webInvoke } from "./web-transport";

export { BridgeError, errorMessage } from "./errors";
export { events, methods } from "./methods";
export { getAuthTimeouts, getPlatform } from "./platform";
export type { AuthTimeouts, Platform } from "./platform";

const hub = new EventHub();
let webStream: WebEventStream | null = null;
let desktopHooked = false;

// Returns the method's value; throws BridgeError with the core's code and message.
export async function invoke<T = unknown>(method: MethodName, args?: unknown): Promise<T> {
  const platform = getPlatform();
  if (platform === "desktop") {
    return unwrapReply(await window.__QUILL__!.invoke(method, args ?? {})) as T;
  }
  if (platform === "static") {
    throw new BridgeError("internal", "Aucun service local dans une page ouverte depuis un fichier");
  }
  return (await webInvoke(method, args)) as T;
}

// Calls fn with each payload of the event; returns the function that stops it.
export function subscribe<T = unknown>(event: EventName, fn: (payload: T) => void): () => void {
  connectEvents();
  return hub.add(event, fn as (payload: unknown) => void);
}

function connectEvents(): void {
  const platform = getPlatform();
  if (platform === "desktop" && !desktopHooked) {
    window.__QUILL__!.subscribe((event, payload) => hub.dispatch(event, payload));
    desktopHooked = true;
  } else if (platform === "web") {
    webStream ??= new WebEventStream(hub);
    webStream.ensureOpen();
  }
}
