// UpdateAutoCheck: mounted by the workspace frame, it checks the release feed once each time the
// signed-in frame appears, on the desktop only and at most every 6 hours, and tells the user
// with a toast when a newer version is out. A failed check is only logged. Renders nothing.
import { useEffect, useRef } from "react";
import { toast } from "sonner";
import { checkForUpdates, isDesktop } from "./updater";
import { claimAutoCheck } from "./update-storage";

export function UpdateAutoCheck({ signedIn }: { signedIn: boolean }) {
  // Kept across the effect's repeated runs, so one appearance gives one check.
  const checked = useRef(false);

  useEffect(() => {
    if (!signedIn || checked.current || !isDesktop()) return;
    checked.current = true;
    if (!claimAutoCheck(localStorage, Date.now())) return;
    checkForUpdates()
      .then((result) => {
        if (result.available) toast.info("Une nouvelle mise a jour est disponible.");
      })
      .catch((error) => console.warn("[Updater] Auto-check failed:", error));
  }, [signedIn]);

  return null;
}
