// The editor's save status line, from the saving flag and the time of the last save. Pure.
export function saveStatusText(saving: boolean, lastSaved: Date | null, now: Date): string {
  if (saving) return "Enregistrement...";
  if (!lastSaved) return "Non enregistré";
  const seconds = Math.floor((now.getTime() - lastSaved.getTime()) / 1000);
  if (seconds < 60) return "Enregistré à l'instant";
  if (seconds < 3600) return "Enregistré il y a " + Math.floor(seconds / 60) + "min";
  return "Enregistré à " + lastSaved.toLocaleTimeString("fr-FR", { hour: "2-digit", minute: "2-digit" });
}
