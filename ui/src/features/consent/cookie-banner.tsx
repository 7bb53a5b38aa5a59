// CookieBanner: asks for a cookie choice one second after start unless one is recorded.
// "Tout accepter", "Tout refuser" and the preferences dialog record it; "Fermer" only hides the
// banner until the next start.
import { useEffect, useId, useState } from "react";
import { Cookie } from "lucide-react";
import { getPlatform } from "../../bridge";
import { Button } from "../../components/ui/button";
import { CloseButton } from "../../components/ui/close-button";
import { ACCEPT_ALL, REJECT_ALL, hasConsent, recordConsent, type CookiePreferences } from "./cookie-consent";
import { CookiePreferencesDialog } from "./cookie-preferences-dialog";

const BANNER_DELAY_MS = 1000;

declare global {
  interface Window {
    // A page analytics tag with a consent interface, when one is present.
    gtag?: (...args: unknown[]) => void;
  }
}

function consentRecorded(): boolean {
  try {
    return hasConsent(window.localStorage);
  } catch {
    return false;
  }
}

function denyAnalyticsStorage(): void {
  if (typeof window.gtag === "function") window.gtag("consent", "update", { analytics_storage: "denied" });
}

export function CookieBanner() {
  const [visible, setVisible] = useState(false);
  const [customizing, setCustomizing] = useState(false);
  const titleId = useId();
  const textId = useId();

  useEffect(() => {
    if (consentRecorded()) return;
    const timer = window.setTimeout(() => setVisible(true), BANNER_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, []);

  function choose(preferences: CookiePreferences) {
    try {
      recordConsent(window.localStorage, preferences);
    } catch {
      // Storage unavailable: the choice holds for this page only.
    }
    if (!preferences.analytics) denyAnalyticsStorage();
    setCustomizing(false);
    setVisible(false);
  }

  if (!visible) return null;
  return (
    <>
      <section data-cookie-banner aria-labelledby={titleId} aria-describedby={textId}
        className="fixed inset-x-0 bottom-0 z-50 p-4">
        <div className="relative mx-auto max-w-4xl rounded-xl border border-slate-200 bg-white p-5 pr-12 shadow-lg dark:border-slate-700 dark:bg-slate-900">
          <CloseButton className="absolute top-3 right-3" onClick={() => setVisible(false)} />
          <div className="flex items-start gap-3">
            <Cookie aria-hidden className="mt-0.5 h-6 w-6 shrink-0 text-slate-700 dark:text-slate-300" />
            <div>
              <h2 id={titleId} className="font-semibold text-slate-900 dark:text-slate-100">Gestion des Cookies</h2>
              <p id={textId} className="mt-1 text-sm text-slate-600 dark:text-slate-300">
                Nous utilisons des cookies pour améliorer votre expérience, analyser le trafic et personnaliser le
                contenu. Les cookies essentiels sont nécessaires au fonctionnement du site. Vous pouvez personnaliser
                vos préférences à tout moment.
              </p>
              <p className="mt-2 flex flex-wrap gap-x-4 gap-y-1 text-sm">
                <PolicyLink href="/privacy">Politique de confidentialité</PolicyLink>
                <PolicyLink href="/cookies">Politique des cookies</PolicyLink>
              </p>
            </div>
          </div>
          <div className="mt-4 flex flex-col-reverse gap-2 sm:flex-row sm:justify-end">
            <Button variant="ghost" onClick={() => setCustomizing(true)}>Personnaliser</Button>
            <Button variant="secondary" onClick={() => choose(REJECT_ALL)}>Tout refuser</Button>
            <Button onClick={() => choose(ACCEPT_ALL)}>Tout accepter</Button>
          </div>
        </div>
      </section>
      <CookiePreferencesDialog open={customizing} initial={REJECT_ALL}
        onCancel={() => setCustomizing(false)} onSave={choose} />
    </>
  );
}

// A new window on the web; the desktop window opens no others, so there the page itself moves.
function PolicyLink({ href, children }: { href: string; children: string }) {
  const newWindow = getPlatform() !== "desktop";
  return (
    <a href={href} target={newWindow ? "_blank" : undefined} rel={newWindow ? "noopener noreferrer" : undefined}
      className="font-medium text-slate-900 underline underline-offset-2 hover:text-slate-600 dark:text-slate-100 dark:hover:text-slate-300">
      {children}
    </a>
  );
}
