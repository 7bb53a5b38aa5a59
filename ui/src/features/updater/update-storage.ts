// What the updater keeps in the page's storage: when the last automatic check started (checks
// are at least 6 hours apart, failed ones included) and whether releases are installed
// automatically (off unless turned on). Storage that cannot be used counts as nothing stored.
export const kLastCheckKey = "quillmark-update-last-check";
export const kAutoInstallKey = "quillmark-auto-update";
export const kAutoCheckIntervalMs = 6 * 60 * 60 * 1000;

type KeyValueStorage = Pick<Storage, "getItem" | "setItem">;

function read(storage: KeyValueStorage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

function write(storage: KeyValueStorage, key: string, text: string): void {
  try {
    storage.setItem(key, text);
  } catch (error) {
    console.warn("[Updater] Could not store " + key + ":", error);
  }
}

// True when no check is recorded (or the record is not a number) or the last one started at
// least 6 hours before `now`.
export function autoCheckDue(lastCheck: string | null, now: number): boolean {
  const last = lastCheck === null || lastCheck.trim() === "" ? NaN : Number(lastCheck);
  return !Number.isFinite(last) || now - last >= kAutoCheckIntervalMs;
}

// Decides whether an automatic check runs now and, when it does, records its start first.
export function claimAutoCheck(storage: KeyValueStorage, now: number): boolean {
  if (!autoCheckDue(read(storage, kLastCheckKey), now)) return false;
  write(storage, kLastCheckKey, String(now));
  return true;
}

export function readAutoInstall(storage: KeyValueStorage): boolean {
  return read(storage, kAutoInstallKey) === "true";
}

export function storeAutoInstall(storage: KeyValueStorage, on: boolean): void {
  write(storage, kAutoInstallKey, on ? "true" : "false");
}
