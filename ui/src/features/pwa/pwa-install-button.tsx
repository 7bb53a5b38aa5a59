// PWAInstallButton ("Installer l'app"): shows the browser's held install prompt, or else a
// dialog of install instructions for the browser in use. Gone on the desktop edition, in an
// installed application, and once an install was accepted.
import { useState } from "react";
import { Download } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { detectBrowserKind, installInstructionsFor, type InstallInstructions } from "./install-offer";
import { installOfferApplies, showHeldInstallPrompt, useHeldInstallPrompt } from "./install-prompt";

export function PWAInstallButton() {
  const [applies] = useState(installOfferApplies);
  const promptHeld = useHeldInstallPrompt();
  const [installed, setInstalled] = useState(false);
  const [instructions, setInstructions] = useState<InstallInstructions | null>(null);

  if (!applies || installed) return null;

  async function install() {
    if (!promptHeld) {
      setInstructions(installInstructionsFor(detectBrowserKind(navigator.userAgent)));
      return;
    }
    if ((await showHeldInstallPrompt()) === "accepted") setInstalled(true);
  }

  return (
    <>
      <Button variant="ghost" onClick={() => void install()}>
        <Download aria-hidden className="h-4 w-4" />
        Installer l'app
      </Button>
      <Dialog open={instructions !== null} title={instructions?.title ?? ""} onClose={() => setInstructions(null)}>
        <div className="space-y-1 text-sm text-slate-700 dark:text-slate-300">
          {instructions?.lines.map((line, index) =>
            line === "" ? <div key={index} aria-hidden className="h-3" /> : <p key={index}>{line}</p>,
          )}
        </div>
        <div className="mt-6 flex justify-end">
          <Button variant="secondary" onClick={() => setInstructions(null)}>Fermer</Button>
        </div>
      </Dialog>
    </>
  );
}
