// Dates as the French interface writes them: "3 mars 2025", "3 mars 2025 à 14:05" and
// "03/03/2025 14:05:12", in the browser's time zone unless one is given. Text that is not a
// date gives "".

function parsed(isoText: string | null | undefined): Date | null {
  const date = isoText ? new Date(isoText) : null;
  return date && !Number.isNaN(date.getTime()) ? date : null;
}

function format(isoText: string | null | undefined, options: Intl.DateTimeFormatOptions, timeZone?: string): string {
  const date = parsed(isoText);
  return date ? new Intl.DateTimeFormat("fr-FR", { ...options, timeZone }).format(date) : "";
}

export function frenchLongDate(isoText: string | null | undefined, timeZone?: string): string {
  return format(isoText, { day: "numeric", month: "long", year: "numeric" }, timeZone);
}

export function frenchLongDateTime(isoText: string | null | undefined, timeZone?: string): string {
  return format(isoText, { dateStyle: "long", timeStyle: "short" }, timeZone);
}

export function frenchShortDateTime(isoText: string | null | undefined, timeZone?: string): string {
  return format(isoText, { dateStyle: "short", timeStyle: "medium" }, timeZone);
}
