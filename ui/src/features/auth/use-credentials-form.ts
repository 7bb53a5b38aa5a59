// State of the e-mail + password forms (sign-in, sign-up): fields, busy flag and the error
// shown. `run` returns an error text to show, or nothing on success; a bridge failure shows
// the core's message and anything else the generic unexpected-error text.
import { useState, type FormEvent } from "react";
import { BridgeError } from "../../bridge";
import { kUnexpectedError } from "./auth-text";

export function useCredentialsForm(run: (email: string, password: string) => Promise<string | void>) {
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);

  async function submit(event: FormEvent) {
    event.preventDefault();
    setError("");
    setBusy(true);
    try {
      setError((await run(email, password)) ?? "");
    } catch (failure) {
      setError(failure instanceof BridgeError ? failure.message : kUnexpectedError);
    } finally {
      setBusy(false);
    }
  }

  return { email, setEmail, password, setPassword, error, busy, submit };
}
