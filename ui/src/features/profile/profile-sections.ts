// The profile page's sections in their order, with the anchors the side navigation scrolls to
// and the fragment that marks the active entry. Pure.

export interface ProfileSection {
  id: string;
  label: string;
  children?: { id: string; label: string }[];
}

export const profileSections: ProfileSection[] = [
  { id: "overview", label: "Vue d'ensemble" },
  {
    id: "security", label: "Sécurité", children: [
      { id: "security-password", label: "Mot de passe" },
      { id: "security-audit", label: "Audit de sécurité" },
      { id: "security-history", label: "Historique d'activité" },
    ],
  },
  {
    id: "ai", label: "Intelligence Artificielle", children: [
      { id: "ai-keys", label: "Clés API" },
      { id: "ai-usage", label: "Utilisation de l'IA" },
      { id: "ai-models", label: "Modèle IA" },
    ],
  },
  { id: "appearance", label: "Thèmes" },
  { id: "updates", label: "Mises à jour" },
  { id: "data", label: "Données" },
  { id: "danger", label: "Zone dangereuse" },
];

// The anchor a location fragment names ("#security-audit" → "security-audit"); an empty or
// unknown fragment gives "overview".
export function activeAnchor(hash: string): string {
  const id = decodeURIComponent(hash.replace(/^#/, ""));
  const known = profileSections.some((section) => section.id === id || section.children?.some((child) => child.id === id));
  return known ? id : "overview";
}

// The section that holds an anchor (itself for a top-level one).
export function sectionOf(anchor: string): string {
  return profileSections.find((section) => section.id === anchor || section.children?.some((child) => child.id === anchor))?.id ?? "overview";
}
