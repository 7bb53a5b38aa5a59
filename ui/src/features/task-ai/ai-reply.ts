// How the task AI aids read an answer of the AI service: a 2xx body is the answer; a refusal or
// a call that never reached the service becomes the toast to show (429 and 401 have their own,
// anything else is the operation's error toast with the reason). Also the usage line of a
// success toast. Pure.
// What the bridge hands back for an AI call: the service's status and its JSON body (null when
// the body was not JSON).
export interface AiAnswer {
  status: number;
  body: unknown;
}

export interface FailureToast {
  title: string;
  description: string;
}

export type AiOutcome<T> = { ok: true; body: T } | { ok: false; toast: FailureToast };

export const kNoReason = "Please try again.";

// `operation` is both the error toast's title and the reason when the service gives none;
// `listField` names the list a success carries (a 2xx answer without it is a failure too).
export function readAiAnswer<T>(answer: AiAnswer, operation: string, listField: string): AiOutcome<T> {
  const { status, body } = answer;
  const message = textField(body, "message");
  if (status >= 200 && status < 300) {
    if (body && typeof body === "object" && Array.isArray((body as Record<string, unknown>)[listField])) return { ok: true, body: body as T };
    return { ok: false, toast: { title: operation, description: operation } };
  }
  if (status === 429) {
    return { ok: false, toast: { title: message ?? "Rate limit exceeded", description: "You have reached the API request limit. Please try again later." } };
  }
  if (status === 401) {
    return { ok: false, toast: { title: "Not authenticated", description: "Please log in to use AI features." } };
  }
  return { ok: false, toast: { title: operation, description: message ?? textField(body, "error") ?? operation } };
}

// A call the bridge rejected (nobody signed in, service out of reach): its message, if any.
export function failedCall(error: unknown, operation: string): FailureToast {
  const message = error instanceof Error && error.message ? error.message : kNoReason;
  return { title: operation, description: message };
}

// " • 120 tokens • ~€0.002": what a success toast adds after its count when the answer was
// not taken from the cache.
export function usageLine(usage: { tokensUsed?: number; estimatedCost?: number }): string {
  const cost = typeof usage.estimatedCost === "number" && Number.isFinite(usage.estimatedCost) ? usage.estimatedCost : 0;
  return " • " + (usage.tokensUsed ?? 0) + " tokens • ~€" + cost.toFixed(3);
}

function textField(body: unknown, name: string): string | null {
  if (!body || typeof body !== "object") return null;
  const value = (body as Record<string, unknown>)[name];
  return typeof value === "string" && value !== "" ? value : null;
}
