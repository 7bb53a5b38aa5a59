// The one error type of the bridge: what the core answered with {ok:false, error} or what the
// transport failed with. `message` is the text the user may see.
// Every code the core may answer with (checked against the core's list by a core test).
export type BridgeErrorCode =
  | "invalid_args"
  | "unknown_method"
  | "forbidden"
  | "not_authenticated"
  | "not_found"
  | "backend"
  | "offline"
  | "conflict"
  | "db"
  | "db_open"
  | "db_newer"
  | "constraint"
  | "bad_key"
  | "bad_record"
  | "no_table"
  | "no_index"
  | "session"
  | "usage"
  | "invalid_path"
  | "corrupt_pack"
  | "compress"
  | "internal"
  | "update";

export class BridgeError extends Error {
  readonly code: BridgeErrorCode;

  constructor(code: BridgeErrorCode, message: string) {
    super(message);
    this.name = "BridgeError";
    this.code = code;
  }
}

export type BridgeReply =
  | { ok: true; value?: unknown }
  | { ok: false; error: { code: string; message: string } };

// Returns the reply's value or throws its error; a malformed reply is an "internal" error.
export function unwrapReply(reply: unknown): unknown {
  if (reply && typeof reply === "object" && "ok" in reply) {
    const r = reply as BridgeReply;
    if (r.ok) return r.value ?? null;
    if (r.error && typeof r.error.message === "string") {
      throw new BridgeError((r.error.code ?? "internal") as BridgeErrorCode, r.error.message);
    }
  }
  throw new BridgeError("internal", "Malformed bridge reply");
}

// The text a view shows for a failure: the bridge's message, else the error's, else "Unknown error".
export function errorMessage(error: unknown): string {
  if (error instanceof Error && error.message) return error.message;
  return "Unknown error";
}
