// Reading an answer of the AI service ({status, body} as the core hands it back): the body on
// a 2xx answer, else an Error carrying the service's own reason (its `error` or `message`) or,
// without one, the caller's fallback text. A 2xx answer that was not JSON counts as a failure.
// Also the one way the indexing page reports a failed request.
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import type { AiReply } from "../../bridge/methods";

// The fallback text of the indexing requests.
export const kRefused = "Le service a refusé la demande";

export function isSuccess(status: number): boolean {
  return status >= 200 && status < 300;
}

// The service's reason in an error body, if it gave one.
export function refusalReason(body: unknown): string | undefined {
  if (typeof body !== "object" || body === null) return undefined;
  const { error, message } = body as { error?: unknown; message?: unknown };
  const reason = [error, message].find((text) => typeof text === "string" && text.trim() !== "");
  return reason as string | undefined;
}

export function successBody<T extends object>(reply: AiReply<T>, fallback: string): T {
  if (isSuccess(reply.status) && reply.body !== null) return reply.body as T;
  throw new Error(refusalReason(reply.body) ?? fallback);
}

// A toast titled `title` with the failure's text, and the failure in the console.
export function reportFailure(title: string, error: unknown): void {
  console.error("[Embeddings] " + title + ":", error);
  toast.error(title, { description: errorMessage(error) });
}
