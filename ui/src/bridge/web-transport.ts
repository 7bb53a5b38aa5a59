// Web edition transport: calls go to POST /rpc with the CSRF token of the `quill_csrf` cookie;
// events come from one shared EventSource on /events that reconnects after a drop.
import { BridgeError, unwrapReply } from "./errors";
import type { EventHub } from "./event-hub";

const kReconnectDelayMs = 2000;

// The value of a cookie of document.cookie text, or "" when it is absent.
export function readCookie(cookieText: string, name: string): string {
  for (const part of cookieText.split(";")) {
    const [key, ...rest] = part.trim().split("=");
    if (key === name) return decodeURIComponent(rest.join("="));
  }
  return "";
}

export async function webInvoke(method: string, args: unknown): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch("/rpc", {
      method: "POST",
      credentials: "same-origin",
      headers: {
        "Content-Type": "application/json",
        "X-Quill-CSRF": readCookie(document.cookie, "quill_csrf"),
      },
      body: JSON.stringify({ method, args: args ?? {} }),
    });
  } catch {
    throw new BridgeError("internal", "Le service local est injoignable");
  }
  if (!response.ok) {
    throw new BridgeError("internal", "HTTP " + response.status + " on /rpc");
  }
  return unwrapReply(await response.json());
}

// Keeps one EventSource open while the page lives and feeds every message into the hub.
export class WebEventStream {
  private source: EventSource | null = null;
  private retryTimer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly hub: EventHub) {}

  // Opens the stream once; later calls do nothing.
  ensureOpen(): void {
    if (this.source || this.retryTimer) return;
    const source = new EventSource("/events", { withCredentials: true });
    source.onmessage = (message: MessageEvent<string>) => this.deliver(message.data);
    source.onerror = () => {
      if (source.readyState === EventSource.CLOSED) this.reconnectLater();
    };
    this.source = source;
  }

  private deliver(data: string): void {
    try {
      const { event, payload } = JSON.parse(data) as { event: string; payload: unknown };
      if (typeof event === "string") this.hub.dispatch(event, payload);
    } catch (error) {
      console.error("[Bridge] bad event message:", error);
    }
  }

  private reconnectLater(): void {
    this.source?.close();
    this.source = null;
    this.retryTimer = setTimeout(() => {
      this.retryTimer = null;
      this.ensureOpen();
    }, kReconnectDelayMs);
  }
}
