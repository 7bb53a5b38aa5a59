// The UI's single door to the core: invoke a method by name, subscribe to core events, and
// know the platform. Picks the desktop bridge (window.__QUILL__) or the web edition's HTTP
// transport. Runs on the page's event loop.
import { BridgeError, unwrapReply } from "./errors";
import { EventHub } from "./event-hub";
import type { CallArgs, EventName, MethodName, Payload, Value } from "./methods";
import { getPlatform } from "./platform";
import { WebEventStream, webInvoke } from "./web-transport";

export { BridgeError, errorMessage } from "./errors";
export type { Args, CallArgs, EventName, MethodName, Payload, Value } from "./methods";
export { getAuthTimeouts, getPlatform } from "./platform";
export type { AuthTimeouts, Platform } from "./platform";

const hub = new EventHub();
let webStream: WebEventStream | null = null;
let desktopHooked = false;

// Returns the method's value; throws BridgeError with the core's code and message.
export async function invoke<M extends MethodName>(method: M, ...[args]: CallArgs<M>): Promise<Value<M>> {
  const platform = getPlatform();
  if (platform === "desktop") {
    return unwrapReply(await window.__QUILL__!.invoke(method, args ?? {})) as Value<M>;
  }
  if (platform === "static") {
    throw new BridgeError("internal", "Aucun service local dans une page ouverte depuis un fichier");
  }
  return (await webInvoke(method, args)) as Value<M>;
}

// Calls fn with each payload of the event; returns the function that stops it.
export function subscribe<E extends EventName>(event: E, fn: (payload: Payload<E>) => void): () => void {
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
