// The dates task views write, in French: a card's "9 mars 2026", a due day "9 mars 2026" with
// the full month name, and a moment "9 mars 2026 à 14:30", in the browser's time zone. A missing
// or unreadable date gives "".
import { format } from "date-fns";
import { fr } from "date-fns/locale";

function formatted(isoText: string | null | undefined, pattern: string): string {
  const date = isoText ? new Date(isoText) : null;
  return date && !Number.isNaN(date.getTime()) ? format(date, pattern, { locale: fr }) : "";
}

export const shortDay = (isoText: string | null | undefined) => formatted(isoText, "d MMM y");
export const longDay = (isoText: string | null | undefined) => formatted(isoText, "d MMMM y");
export const longMoment = (isoText: string | null | undefined) => formatted(isoText, "d MMMM y 'à' HH:mm");
