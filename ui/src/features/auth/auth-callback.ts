// Where the return from a confirmation link leads: an "error" parameter goes back to the login
// page with a toast; a "code" is traded by the core for a session (signed in on success);
// otherwise the current session decides between dashboard and login. Sequencing only, over the
// hooks given; runs on the page's event loop.
import { BridgeError } from "../../bridge/errors";
import type { Session, User } from "./auth-types";

export interface CallbackHooks {
  exchangeCode(authCode: string): Promise<{ user: User | null; session: Session | null }>;
  getSession(): Promise<Session | null>;
  toastError(title: string, description: string): void;
  signedIn(session: Session | null): void;
}

// The refusals an exchange may answer with; anything else thrown is unexpected.
function isExchangeRefusal(failure: unknown): boolean {
  return failure instanceof BridgeError && (failure.code === "backend" || failure.code === "offline");
}

// Returns the path to go to once the link's parameters are handled.
export async function authCallbackTarget(params: URLSearchParams, hooks: CallbackHooks): Promise<string> {
  const error = params.get("error");
  if (error) {
    const description = params.get("error_description") || error;
    hooks.toastError("Authentication Error", description);
    return "/login?error=" + encodeURIComponent(description);
  }
  try {
    const code = params.get("code");
    if (!code) return (await hooks.getSession())?.user ? "/dashboard" : "/login";
    return await exchange(code, hooks);
  } catch (failure) {
    console.error("Callback error:", failure);
    return "/login?error=unexpected_error";
  }
}

async function exchange(code: string, hooks: CallbackHooks): Promise<string> {
  let reply: Awaited<ReturnType<CallbackHooks["exchangeCode"]>>;
  try {
    reply = await hooks.exchangeCode(code);
  } catch (failure) {
    if (!isExchangeRefusal(failure)) throw failure;
    console.error("Exchange error:", failure);
    hooks.toastError("Authentication Failed", "Failed to exchange authentication code.");
    return "/login?error=auth_code_exchange_failed";
  }
  if (!reply.user) return "/login";
  hooks.signedIn(reply.session);
  return "/dashboard";
}
