// "Thèmes personnalisés": the user's colour themes, newest first, each with its first colours,
// and the editor to create or change one. Activating a theme makes it the only active one and
// shows its colours at once over the whole interface; it is shown again at each sign-in.
import { useEffect, useState } from "react";
import { Plus, Trash2 } from "lucide-react";
import { toast } from "sonner";
import { BridgeError, invoke } from "../../bridge";
import type { UserTheme } from "../../bridge/methods";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { kAnchorClass, kMutedText } from "../profile/section-styles";
import { showCustomTheme } from "../theme/custom-theme";
import { draftOf, newThemeDraft, roleLabel, savedTheme, swatchesOf, type ThemeDraft } from "./theme-draft";
import { ThemeEditorDialog } from "./theme-editor-dialog";

// The user's themes, or null when they cannot be read (the failure is only logged). The active
// one read here is shown and kept, so a change made on another device reaches this one.
async function readThemes(): Promise<UserTheme[] | null> {
  try {
    const themes = await invoke("themes.list");
    showCustomTheme(themes.find((theme) => theme.is_active)?.theme_config ?? null);
    return themes;
  } catch (error) {
    console.error("[Settings] Error loading themes:", error);
    return null;
  }
}

export function CustomThemesSection() {
  const [themes, setThemes] = useState<UserTheme[] | null>(null);
  const [editorOpen, setEditorOpen] = useState(false);
  const [draft, setDraft] = useState<ThemeDraft>(newThemeDraft);

  useEffect(() => {
    void readThemes().then((read) => setThemes(read ?? []));
  }, []);

  async function reload() {
    const read = await readThemes();
    if (read) setThemes(read);
  }

  function openEditor(next: ThemeDraft) {
    setDraft(next);
    setEditorOpen(true);
  }

  async function save(toSave: ThemeDraft) {
    try {
      const theme = await invoke("themes.save", savedTheme(toSave));
      toast.success(toSave.id ? "Thème mis à jour avec succès" : "Thème créé avec succès");
      if (theme.is_active) showCustomTheme(theme.theme_config);
      setEditorOpen(false);
      setDraft(newThemeDraft());
      await reload();
    } catch (error) {
      console.error("[Settings] Error saving theme:", error);
      const duplicate = error instanceof BridgeError && error.code === "constraint";
      toast.error(duplicate ? "Un thème avec ce nom existe déjà" : "Erreur lors de l'enregistrement du thème");
    }
  }

  async function activate(theme: UserTheme) {
    try {
      setThemes(await invoke("themes.activate", { id: theme.id }));
      showCustomTheme(theme.theme_config);
      toast.success("Thème activé avec succès");
    } catch (error) {
      console.error("[Settings] Error activating theme:", error);
      toast.error("Erreur lors de l'activation du thème");
    }
  }

  async function remove(theme: UserTheme) {
    try {
      await invoke("themes.delete", { id: theme.id });
      if (theme.is_active) showCustomTheme(null);
      toast.success("Thème supprimé avec succès");
      await reload();
    } catch (error) {
      console.error("[Settings] Error deleting theme:", error);
      toast.error("Erreur lors de la suppression du thème");
    }
  }

  return (
    <Card id="appearance" className={kAnchorClass} title="Thèmes personnalisés" description="Créez et gérez vos thèmes de couleurs personnalisés"
      actions={<Button onClick={() => openEditor(newThemeDraft())}><Plus aria-hidden className="h-4 w-4" />Créer un nouveau thème</Button>}>
      {themes === null && <p role="status" className={kMutedText}>Chargement des thèmes...</p>}
      {themes?.length === 0 && <p className={kMutedText}>Aucun thème personnalisé. Créez votre premier thème !</p>}
      {themes && themes.length > 0 && (
        <ul aria-label="Vos thèmes" className="space-y-2">
          {themes.map((theme) => (
            <ThemeRow key={theme.id} theme={theme} onActivate={() => void activate(theme)}
              onEdit={() => openEditor(draftOf(theme))} onDelete={() => void remove(theme)} />
          ))}
        </ul>
      )}
      <p className={"mt-4 " + kMutedText}>
        <strong>Astuce:</strong> Les thèmes personnalisés ajustent les couleurs de l'interface et s'appliquent à toute l'application.
      </p>
      <ThemeEditorDialog open={editorOpen} draft={draft} onDraftChange={setDraft} onSave={save} onClose={() => setEditorOpen(false)} />
    </Card>
  );
}

function ThemeRow({ theme, onActivate, onEdit, onDelete }: { theme: UserTheme; onActivate: () => void; onEdit: () => void; onDelete: () => void }) {
  return (
    <li aria-label={theme.name} className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 p-3 dark:border-slate-700">
      <div className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
        <span className="font-medium break-all text-slate-900 dark:text-slate-100">{theme.name}</span>
        {theme.is_active && <Badge tone="green">Actif</Badge>}
      </div>
      <ul aria-label="Couleurs" className="flex gap-1">
        {swatchesOf(theme.theme_config).map(({ role, colour }) => (
          <li key={role} title={roleLabel(role) + " " + colour} style={{ backgroundColor: colour }}
            className="h-6 w-6 rounded-full border border-slate-300 dark:border-slate-600">
            <span className="sr-only">{roleLabel(role) + " " + colour}</span>
          </li>
        ))}
      </ul>
      <div className="flex gap-1">
        {!theme.is_active && <Button variant="secondary" onClick={onActivate}>Activer</Button>}
        <Button variant="ghost" onClick={onEdit}>Modifier</Button>
        <Button variant="ghostDanger" title={"Supprimer le thème " + theme.name} onClick={onDelete}>
          <Trash2 aria-hidden className="h-4 w-4" />
        </Button>
      </div>
    </li>
  );
}
