// The red message under a form field that breaks a rule; its id ties it to the field through
// aria-describedby.
export function FieldError({ id, message }: { id: string; message?: string }) {
  if (!message) return null;
  return <p id={id} className="text-sm text-red-600 dark:text-red-400">{message}</p>;
}

// The attributes a field takes when its message may show.
export function errorAttributes(id: string, message?: string) {
  return { "aria-invalid": message ? true : undefined, "aria-describedby": message ? id : undefined };
}
