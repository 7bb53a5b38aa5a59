// "/templates": the user's own project templates then the catalogue (others' public ones and
// the official ones), searched and filtered by category and complexity, in the tabs "Tous",
// "Officiels", "Community", "Mes Templates" and "Favoris". From here a template is created,
// imported from a ".json" file, edited, deleted, duplicated, exported, favoured or applied.
import { useEffect, useMemo, useRef, useState, type ChangeEvent } from "react";
import { FileText, Plus, Search, Upload } from "lucide-react";
import { Button } from "../../components/ui/button";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import { Tabs } from "../../components/ui/tabs";
import type { ProjectTemplate } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";
import { useFolderStore } from "../folders/use-folder-store";
import { ApplyTemplateDialog } from "./apply-template-dialog";
import { TemplateCard } from "./template-card";
import { complexityChoices, templateCategories } from "./template-choices";
import { TemplateEditorDialog, type EditorTarget } from "./template-editor-dialog";
import { templateFileAccept } from "./template-file";
import {
  isOwnTemplate, mergeTemplateLists, templateTabs, visibleTemplates, type TemplateFilters, type TemplateViewer,
} from "./template-filter";
import { controlClass } from "./template-styles";
import { deleteTemplate, importTemplateFile } from "./use-template-actions";
import { useTemplateCatalogue, useTemplateFavorites, useTemplateStore } from "./use-template-store";

function logFailure(what: string) {
  return (error: unknown) => console.error(`[Templates] Error fetching ${what}:`, error);
}

// What the grid's cards open.
interface CardHandlers {
  onUse: (template: ProjectTemplate) => void;
  onEdit: (template: ProjectTemplate) => void;
  onDelete: (template: ProjectTemplate) => void;
}

export function TemplatesPage() {
  const own = useTemplateStore((state) => state.templates);
  const catalogue = useTemplateCatalogue((state) => state.templates);
  const loading = useTemplateStore((state) => state.loading);
  const favorites = useTemplateFavorites((state) => state.templateFavorites);
  const userId = useSessionStore((state) => state.session?.user.id ?? "");
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const [filters, setFilters] = useState<TemplateFilters>({ search: "", category: "", complexity: "" });
  const [editorTarget, setEditorTarget] = useState<EditorTarget | null>(null);
  const [applying, setApplying] = useState<ProjectTemplate | null>(null);
  const [deleting, setDeleting] = useState<ProjectTemplate | null>(null);

  useEffect(() => {
    useTemplateStore.getState().fetchTemplates().catch(logFailure("templates"));
    useFolderStore.getState().fetchFolders().catch(logFailure("folders"));
  }, [refreshTick]);

  const templates = useMemo(() => mergeTemplateLists(own, catalogue), [own, catalogue]);
  const viewer = useMemo<TemplateViewer>(
    () => ({ userId, favoriteIds: new Set(favorites.filter((favorite) => !favorite.deleted_at).map((favorite) => favorite.template_id)) }),
    [userId, favorites]);
  const handlers: CardHandlers = {
    onUse: setApplying,
    onEdit: (template) => setEditorTarget({ template }),
    onDelete: setDeleting,
  };
  const change = (changes: Partial<TemplateFilters>) => setFilters((current) => ({ ...current, ...changes }));

  const confirmDelete = () => {
    if (deleting) void deleteTemplate(deleting);
    setDeleting(null);
  };

  return (
    <div className="flex flex-col gap-6">
      <header className="flex flex-wrap items-start justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Templates de Projets</h1>
          <p className="text-slate-600 dark:text-slate-400">Accélérez vos projets avec des templates pré-configurés</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <ImportButton />
          <Button onClick={() => setEditorTarget({ template: null })}>
            <Plus aria-hidden className="h-4 w-4" />
            Nouveau Template
          </Button>
        </div>
      </header>
      <FilterBar filters={filters} onChange={change} />
      <Tabs label="Sources des templates" items={templateTabs.map((tab) => ({
        id: tab.id,
        label: tab.label,
        content: <TemplateGrid templates={visibleTemplates(templates, filters, tab.id, viewer)}
          loading={loading && templates.length === 0} viewer={viewer} handlers={handlers} />,
      }))} />
      <TemplateEditorDialog target={editorTarget} onClose={() => setEditorTarget(null)} />
      <ApplyTemplateDialog template={applying} onClose={() => setApplying(null)} />
      <ConfirmDialog open={!!deleting} danger title="Supprimer le template ?" confirmLabel="Supprimer"
        message={`Cette action est irréversible. Le template "${deleting?.name ?? ""}" sera définitivement supprimé.`}
        onConfirm={confirmDelete} onCancel={() => setDeleting(null)} />
    </div>
  );
}

function FilterBar({ filters, onChange }: { filters: TemplateFilters; onChange: (changes: Partial<TemplateFilters>) => void }) {
  return (
    <div className="flex flex-col gap-2 sm:flex-row">
      <div className="relative min-w-0 flex-1">
        <Search aria-hidden className="pointer-events-none absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-slate-400" />
        <input type="search" aria-label="Rechercher un template" placeholder="Rechercher un template..." value={filters.search}
          onChange={(event) => onChange({ search: event.target.value })} className={controlClass + " pl-9"} />
      </div>
      <select aria-label="Catégorie" value={filters.category} onChange={(event) => onChange({ category: event.target.value })}
        className={controlClass + " sm:w-44"}>
        <option value="" disabled hidden>Catégorie</option>
        <option value="all">Toutes</option>
        {templateCategories.map((category) => <option key={category.value} value={category.value}>{category.label}</option>)}
      </select>
      <select aria-label="Complexité" value={filters.complexity} onChange={(event) => onChange({ complexity: event.target.value })}
        className={controlClass + " sm:w-44"}>
        <option value="" disabled hidden>Complexité</option>
        <option value="all">Toutes</option>
        {complexityChoices.map((choice) => <option key={choice.value} value={choice.value}>{choice.label}</option>)}
      </select>
    </div>
  );
}

function ImportButton() {
  const input = useRef<HTMLInputElement>(null);
  const choose = (event: ChangeEvent<HTMLInputElement>) => {
    const file = event.target.files?.[0];
    event.target.value = "";
    if (file) void importTemplateFile(file);
  };
  return (
    <>
      <Button variant="secondary" onClick={() => input.current?.click()}>
        <Upload aria-hidden className="h-4 w-4" />
        Importer
      </Button>
      <input ref={input} type="file" accept={templateFileAccept} hidden aria-hidden tabIndex={-1}
        data-testid="template-import" onChange={choose} />
    </>
  );
}

interface TemplateGridProps {
  templates: ProjectTemplate[];
  loading: boolean;
  viewer: TemplateViewer;
  handlers: CardHandlers;
}

function TemplateGrid({ templates, loading, viewer, handlers }: TemplateGridProps) {
  if (loading) return <p className="py-12 text-center text-slate-600 dark:text-slate-400">Chargement des templates...</p>;
  if (templates.length === 0) {
    return (
      <div className="flex flex-col items-center gap-2 py-12 text-center">
        <FileText aria-hidden className="h-10 w-10 text-slate-400" />
        <p className="font-semibold text-slate-900 dark:text-slate-100">Aucun template trouvé</p>
        <p className="text-sm text-slate-600 dark:text-slate-400">Essayez de modifier vos filtres ou créez un nouveau template</p>
      </div>
    );
  }
  return (
    <div className="grid gap-4 sm:grid-cols-2 xl:grid-cols-3">
      {templates.map((template) => (
        <TemplateCard key={template.id} template={template} favorite={viewer.favoriteIds.has(template.id)}
          editable={isOwnTemplate(template, viewer.userId)}
          onUse={() => handlers.onUse(template)} onEdit={() => handlers.onEdit(template)} onDelete={() => handlers.onDelete(template)} />
      ))}
    </div>
  );
}
