// The text a failed account action shows: the error's own message, else the action's default.
export function failureText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
