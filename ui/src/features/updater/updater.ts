// The desktop edition's self-update as the UI uses it, through the core bridge: whether this is
// the desktop, the running version, a check of the release feed and the download of a release
// found (which the host installs when the application starts again). Outside the desktop there
// is nothing to update: no version and never an update.
import { getPlatform, invoke, subscribe } from "../../bridge";
import type { UpdateFound } from "../../bridge/methods";
import { toDownloadProgress, type DownloadProgress } from "./download-progress";

export type { DownloadProgress } from "./download-progress";

// What the card shows of a release found.
export interface UpdateInfo {
  version: string;
  releaseDate: string | null;
  releaseNotes: string | null;
}

export interface UpdateCheck {
  available: boolean;
  update: UpdateFound | null;
  info: UpdateInfo | null;
}

export const kNoUpdate = "Aucune mise a jour disponible.";

const kNothingFound: UpdateCheck = { available: false, update: null, info: null };

export function isDesktop(): boolean {
  return getPlatform() === "desktop";
}

// The running version, or null outside the desktop or when it cannot be read.
export async function getCurrentVersion(): Promise<string | null> {
  if (!isDesktop()) return null;
  try {
    return await invoke("app.version");
  } catch (error) {
    console.warn("[Updater] Failed to read app version:", error);
    return null;
  }
}

// Asks the release feed for a newer version; a failed check is thrown.
export async function checkForUpdates(): Promise<UpdateCheck> {
  if (!isDesktop()) return kNothingFound;
  const update = await invoke("updater.check");
  if (!update) return kNothingFound;
  return {
    available: update.available,
    update,
    info: { version: update.version, releaseDate: update.date, releaseNotes: update.body },
  };
}

// Downloads the release and has it installed at the next start; `onProgress` hears each step of
// the download that tells its figures. Returns where the release was put. A failure is thrown
// with the core's message.
export async function downloadAndInstall(update: UpdateFound | null, onProgress?: (progress: DownloadProgress) => void): Promise<string> {
  if (!update) throw new Error(kNoUpdate);
  const stop = subscribe("updater.progress", (event) => {
    const progress = toDownloadProgress(event);
    if (progress && onProgress) onProgress(progress);
  });
  try {
    const { staged } = await invoke("updater.downloadAndInstall", { version: update.version });
    return staged;
  } finally {
    stop();
  }
}
