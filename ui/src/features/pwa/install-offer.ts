// The install offer's pure rules: which browser the user agent names, whether a dismissal of
// the install banner still holds, and the install instructions shown for each browser.
export type BrowserKind = "arc" | "edge" | "chrome" | "firefox" | "safari" | "other";

// Local-storage key holding when the install banner was last dismissed (ms since 1970, as text).
export const INSTALL_DISMISSED_KEY = "pwa-install-dismissed";
// A dismissal keeps the banner away for 7 days.
export const INSTALL_DISMISS_PERIOD_MS = 7 * 24 * 60 * 60 * 1000;

// First match wins, so an Edge agent (which also says "chrome") counts as Edge.
const browserMarkers: [string, BrowserKind][] = [
  ["arc", "arc"],
  ["edg/", "edge"],
  ["chrome", "chrome"],
  ["firefox", "firefox"],
  ["safari", "safari"],
];

export function detectBrowserKind(userAgent: string): BrowserKind {
  const agent = userAgent.toLowerCase();
  return browserMarkers.find(([marker]) => agent.includes(marker))?.[1] ?? "other";
}

// True while the last dismissal (stored text, or null) is less than 7 days before `now`.
export function isInstallOfferSnoozed(dismissedAt: string | null, now: number): boolean {
  if (dismissedAt === null) return false;
  const at = Number(dismissedAt);
  return Number.isFinite(at) && now - at < INSTALL_DISMISS_PERIOD_MS;
}

export interface InstallInstructions {
  title: string;
  // "" stands for an empty line that spaces the steps.
  lines: string[];
}

const instructions: Record<"firefox" | "arc" | "safari" | "other", InstallInstructions> = {
  firefox: {
    title: "Installation sur Firefox",
    lines: [
      "Firefox ne supporte pas nativement l'installation de PWA sur desktop",
      "Vous pouvez utiliser l'extension PWAsForFirefox :",
      "1. Installez l'extension PWAsForFirefox depuis le site des modules complémentaires de Firefox",
      "2. Installez le programme natif PWAsForFirefox",
      "3. Cliquez sur l'icône de l'extension pour installer Quillmark",
      "",
      "Alternative : Ajoutez Quillmark à vos favoris pour un accès rapide",
    ],
  },
  arc: {
    title: "Installation sur Arc",
    lines: [
      "Arc ne supporte pas l'installation de PWA pour le moment",
      "Alternatives recommandées :",
      "1. Ajoutez Quillmark à vos Favorites dans Arc",
      "2. Ou utilisez Chrome/Edge pour installer la PWA",
      "",
      "L'équipe Arc travaille sur le support PWA pour une future version",
    ],
  },
  safari: {
    title: "Installation sur Safari (macOS)",
    lines: [
      "1. Ouvrez Quillmark dans Safari",
      '2. Cliquez sur le menu "Fichier" → "Ajouter au Dock"',
      "3. Ou ajoutez Quillmark à vos favoris",
    ],
  },
  other: {
    title: "Installation",
    lines: [
      "Votre navigateur ne supporte pas encore l'installation PWA",
      "Pour installer Quillmark comme application :",
      "1. Ouvrez Quillmark dans Chrome ou Edge",
      "2. Cliquez sur l'icône d'installation dans la barre d'adresse",
      "",
      "Vous pouvez continuer à utiliser Quillmark directement dans votre navigateur",
    ],
  },
};

// The instructions for a browser that offered no install prompt.
export function installInstructionsFor(kind: BrowserKind): InstallInstructions {
  return kind === "firefox" || kind === "arc" || kind === "safari" ? instructions[kind] : instructions.other;
}
