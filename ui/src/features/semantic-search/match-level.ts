// How well a search hit matches: the level of its similarity (0 to 1) with its colour and
// label, the similarity as a rounded percentage, and the thresholds the search can ask for.

export type MatchTone = "green" | "blue" | "yellow" | "grey";

export interface MatchLevel {
  tone: MatchTone;
  label: string;
}

// From the best level down: the first whose floor the similarity reaches.
const levels: { floor: number; level: MatchLevel }[] = [
  { floor: 0.7, level: { tone: "green", label: "Excellente Correspondance" } },
  { floor: 0.5, level: { tone: "blue", label: "Bonne Correspondance" } },
  { floor: 0.3, level: { tone: "yellow", label: "Correspondance Correcte" } },
  { floor: 0.2, level: { tone: "grey", label: "Correspondance Faible" } },
];
const lowest: MatchLevel = { tone: "grey", label: "Correspondance Très Faible" };

export function matchLevel(similarity: number): MatchLevel {
  return levels.find(({ floor }) => similarity >= floor)?.level ?? lowest;
}

export function similarityPercent(similarity: number): string {
  return Math.round(similarity * 100) + "%";
}

export const similarityThresholds: { value: number; label: string }[] = [
  { value: 0.1, label: "Very Low (10%)" },
  { value: 0.2, label: "Low (20%)" },
  { value: 0.3, label: "Medium (30%)" },
  { value: 0.4, label: "Good (40%)" },
  { value: 0.5, label: "High (50%)" },
  { value: 0.6, label: "Very High (60%)" },
  { value: 0.7, label: "Excellent (70%)" },
];

export const kDefaultThreshold = 0.3;
