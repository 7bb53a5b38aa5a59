// The "Préférences des Cookies" dialog: essential cookies shown on and locked, analytics and
// marketing switchable; "Enregistrer mes préférences" hands the choice to the caller.
import { useState } from "react";
import { Button } from "../../components/ui/button";
import { Dialog } from "../../components/ui/dialog";
import { Switch } from "../../components/ui/switch";
import type { CookiePreferences } from "./cookie-consent";

export interface CookiePreferencesDialogProps {
  open: boolean;
  initial: CookiePreferences;
  onCancel: () => void;
  onSave: (preferences: CookiePreferences) => void;
}

export function CookiePreferencesDialog({ open, initial, onCancel, onSave }: CookiePreferencesDialogProps) {
  return (
    <Dialog open={open} onClose={onCancel} title="Préférences des Cookies"
      description="Gérez vos préférences de cookies. Les cookies essentiels sont toujours activés.">
      {/* Mounted per opening, so each opening starts from the caller's current choice. */}
      {open && <PreferenceSwitches initial={initial} onCancel={onCancel} onSave={onSave} />}
    </Dialog>
  );
}

function PreferenceSwitches({ initial, onCancel, onSave }: Omit<CookiePreferencesDialogProps, "open">) {
  const [preferences, setPreferences] = useState(initial);
  return (
    <>
      <div className="space-y-4">
        <Switch label="Cookies essentiels" checked disabled
          description="Nécessaires au fonctionnement du site. Ne peuvent pas être désactivés." />
        <Switch label="Cookies analytiques" checked={preferences.analytics}
          description="Nous aident à comprendre comment vous utilisez le site pour l'améliorer."
          onChange={(analytics) => setPreferences({ ...preferences, analytics })} />
        <Switch label="Cookies marketing" checked={preferences.marketing}
          description="Utilisés pour personnaliser les publicités et mesurer leur efficacité."
          onChange={(marketing) => setPreferences({ ...preferences, marketing })} />
      </div>
      <div className="mt-6 flex flex-wrap justify-end gap-2">
        <Button variant="secondary" onClick={onCancel}>Annuler</Button>
        <Button onClick={() => onSave({ ...preferences, necessary: true })}>Enregistrer mes préférences</Button>
      </div>
    </>
  );
}
