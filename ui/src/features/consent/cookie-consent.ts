// The cookie choice as kept in local storage: "quillmark-cookie-consent" ("true" once the user
// has chosen) and "quillmark-cookie-preferences" (JSON, `necessary` always true). Pure apart
// from the Storage it is given.
export const CONSENT_KEY = "quillmark-cookie-consent";
export const PREFERENCES_KEY = "quillmark-cookie-preferences";

export interface CookiePreferences {
  necessary: boolean;
  analytics: boolean;
  marketing: boolean;
}

export const ACCEPT_ALL: CookiePreferences = { necessary: true, analytics: true, marketing: true };
export const REJECT_ALL: CookiePreferences = { necessary: true, analytics: false, marketing: false };

type KeyValueStorage = Pick<Storage, "getItem" | "setItem">;

// The stored preferences, or null when they are absent, not JSON or not of the expected shape.
export function parsePreferences(text: string | null): CookiePreferences | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const { analytics, marketing } = value as Record<string, unknown>;
  if (typeof analytics !== "boolean" || typeof marketing !== "boolean") return null;
  return { necessary: true, analytics, marketing };
}

// Whether the user has already made a choice (the banner then stays hidden).
export function hasConsent(storage: KeyValueStorage): boolean {
  return storage.getItem(CONSENT_KEY) !== null;
}

// Records a choice; essential cookies are always on whatever `preferences` says.
export function recordConsent(storage: KeyValueStorage, preferences: CookiePreferences): CookiePreferences {
  const recorded = { ...preferences, necessary: true };
  storage.setItem(CONSENT_KEY, "true");
  storage.setItem(PREFERENCES_KEY, JSON.stringify(recorded));
  return recorded;
}
