// A number of minutes as the planning views write it: "45 min" under an hour, "1 h" on the
// hour, "2 h 30" otherwise (minutes on two digits). Fractions are rounded; less than 0 counts as 0.
export function formatMinutes(minutes: number): string {
  const total = Number.isFinite(minutes) ? Math.max(0, Math.round(minutes)) : 0;
  const hours = Math.floor(total / 60);
  const rest = total % 60;
  if (hours === 0) return `${rest} min`;
  return rest === 0 ? `${hours} h` : `${hours} h ${String(rest).padStart(2, "0")}`;
}
