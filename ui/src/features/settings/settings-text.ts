// What a settings section shows when its data cannot be read: the error's own French message
// (offline, nobody signed in...), else a general one.
import { failureText } from "../profile/failure-text";

export function loadFailureText(error: unknown): string {
  return failureText(error, "Impossible de charger ces réglages pour le moment.");
}
