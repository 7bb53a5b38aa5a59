import { expect, it } from "vitest";
import { saveStatusText } from "./save-status";

const saved = new Date(2026, 0, 10, 9, 5, 0);
const after = (seconds: number) => new Date(saved.getTime() + seconds * 1000);

it.each([
  ["saving wins over everything", true, saved, after(5000), "Enregistrement..."],
  ["never saved", false, null, after(0), "Non enregistré"],
  ["just now", false, saved, after(59), "Enregistré à l'instant"],
  ["one minute", false, saved, after(60), "Enregistré il y a 1min"],
  ["minutes are floored", false, saved, after(3599), "Enregistré il y a 59min"],
  ["an hour or more shows the time of day", false, saved, after(3600), "Enregistré à 09:05"],
] as const)("save status: %s", (_name, saving, lastSaved, now, expected) => {
  expect(saveStatusText(saving, lastSaved, now)).toBe(expected);
});
