// PWAInstaller: on the web edition, registers the background worker "/sw.js" and, when the
// browser offers to install the application, shows the install banner at the bottom of the
// window. A dismissal keeps the banner away for 7 days. Renders nothing on the desktop.
import { useEffect, useId, useState } from "react";
import { Download } from "lucide-react";
import { Button } from "../../components/ui/button";
import { CloseButton } from "../../components/ui/close-button";
import { INSTALL_DISMISSED_KEY, isInstallOfferSnoozed } from "./install-offer";
import { installOfferApplies, showHeldInstallPrompt, useHeldInstallPrompt } from "./install-prompt";

function dismissedRecently(): boolean {
  let dismissedAt: string | null = null;
  try {
    dismissedAt = window.localStorage.getItem(INSTALL_DISMISSED_KEY);
  } catch {
    // No storage: no dismissal recorded.
  }
  return isInstallOfferSnoozed(dismissedAt, Date.now());
}

function registerServiceWorker(): void {
  if (!("serviceWorker" in navigator)) return;
  // A failed registration only loses push display; nothing else depends on the worker.
  navigator.serviceWorker.register("/sw.js", { scope: "/", updateViaCache: "none" }).catch(() => undefined);
}

export function PWAInstaller() {
  const [applies] = useState(installOfferApplies);
  const promptHeld = useHeldInstallPrompt();
  const [snoozed, setSnoozed] = useState(dismissedRecently);
  const titleId = useId();

  useEffect(() => {
    if (applies) registerServiceWorker();
  }, [applies]);

  if (!applies || !promptHeld || snoozed) return null;

  function dismiss() {
    try {
      window.localStorage.setItem(INSTALL_DISMISSED_KEY, String(Date.now()));
    } catch {
      // Hidden for this page only.
    }
    setSnoozed(true);
  }

  return (
    <section data-install-banner aria-labelledby={titleId}
      className="fixed inset-x-0 bottom-0 z-40 p-4 sm:left-auto sm:max-w-sm">
      <div className="relative rounded-xl border border-slate-200 bg-white p-4 pr-10 shadow-lg dark:border-slate-700 dark:bg-slate-900">
        <CloseButton className="absolute top-2 right-2" onClick={dismiss} />
        <div className="flex items-start gap-3">
          <Download aria-hidden className="mt-0.5 h-5 w-5 shrink-0 text-slate-700 dark:text-slate-300" />
          <div>
            <h2 id={titleId} className="font-semibold text-slate-900 dark:text-slate-100">Installer Quillmark</h2>
            <p className="mt-1 text-sm text-slate-600 dark:text-slate-300">
              Installez l'application pour un accès rapide et une meilleure expérience hors ligne
            </p>
            <Button className="mt-3" onClick={() => void showHeldInstallPrompt()}>Installer</Button>
          </div>
        </div>
      </div>
    </section>
  );
}
