// The page's mirrors of the core's template lists, made by createMirroredStore:
// useTemplateStore holds the user's own templates and the actions on them, useTemplateCatalogue
// the others' public and the official ones (read only, filled by fetchTemplates), and
// useTemplateFavorites the user's favourites and their toggle. Each follows its "*.changed" patches.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { Folder, ListPatch, ProjectTemplate, TemplateFavorite, TemplateInput } from "../../stores/record-types";

export interface TemplatesState {
  templates: ProjectTemplate[];
  loading: boolean;
  error: string | null;
}

export interface FavoritesState {
  templateFavorites: TemplateFavorite[];
  loading: boolean;
  error: string | null;
}

export interface AppliedTemplate {
  folders: Folder[];
  taskCount: number;
  noteCount: number;
}

export interface TemplateActions {
  // Publishes the local templates, then (online) pulls the own ones and the catalogue.
  fetchTemplates: () => Promise<void>;
  addTemplate: (template: TemplateInput) => Promise<ProjectTemplate>;
  updateTemplate: (id: string, changes: TemplateInput) => Promise<ProjectTemplate>;
  deleteTemplate: (id: string) => Promise<void>;
  duplicateTemplate: (id: string) => Promise<ProjectTemplate>;
  // The template as JSON text, indented by two spaces.
  exportTemplate: (id: string) => Promise<string>;
  importTemplate: (text: string) => Promise<ProjectTemplate>;
  // Creates the template's folders under `folderId` (top level without one), its tasks and notes in it.
  applyTemplate: (id: string, folderId: string | null) => Promise<AppliedTemplate>;
}

export interface FavoriteActions {
  toggleFavorite: (templateId: string) => Promise<boolean>;
}

const emptyTemplates: TemplatesState = { templates: [], loading: false, error: null };
const emptyFavorites: FavoritesState = { templateFavorites: [], loading: false, error: null };
const patchTemplates = (state: TemplatesState, patch: ListPatch<ProjectTemplate>) =>
  applyListPatch<ProjectTemplate, TemplatesState>(state, patch, "templates");
const templatesFromSnapshot = (snapshot: TemplatesState) =>
  patchTemplates(emptyTemplates, { upsert: snapshot.templates ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null });

const templateStore = createMirroredStore<TemplatesState, ListPatch<ProjectTemplate>, TemplateActions>({
  name: "[Templates]",
  initial: emptyTemplates,
  stateMethod: "templates.getState",
  event: "templates.changed",
  applyPatch: patchTemplates,
  fromSnapshot: templatesFromSnapshot,
  actions: (call) => ({
    fetchTemplates: async () => { await call("templates.fetchTemplates"); },
    addTemplate: (template) => call("templates.addTemplate", { template }),
    updateTemplate: (id, changes) => call("templates.updateTemplate", { id, changes }),
    deleteTemplate: async (id) => {
      await call("templates.deleteTemplate", { id });
      useTemplateStore.getState().applyPatch({ remove: [id] });
    },
    duplicateTemplate: (id) => call("templates.duplicateTemplate", { id }),
    exportTemplate: (id) => call("templates.exportTemplate", { id }),
    importTemplate: (text) => call("templates.importTemplate", { text }),
    applyTemplate: (id, folderId) => call("templates.applyTemplate", { id, folderId }),
  }),
});

const catalogueStore = createMirroredStore<TemplatesState, ListPatch<ProjectTemplate>, Record<string, never>>({
  name: "[TemplateCatalogue]",
  initial: emptyTemplates,
  stateMethod: "templateCatalogue.getState",
  event: "templateCatalogue.changed",
  applyPatch: patchTemplates,
  fromSnapshot: templatesFromSnapshot,
  actions: () => ({}),
});

const favoriteStore = createMirroredStore<FavoritesState, ListPatch<TemplateFavorite>, FavoriteActions>({
  name: "[TemplateFavorites]",
  initial: emptyFavorites,
  stateMethod: "templateFavorites.getState",
  event: "templateFavorites.changed",
  applyPatch: (state, patch) => applyListPatch<TemplateFavorite, FavoritesState>(state, patch, "templateFavorites"),
  fromSnapshot: (snapshot) => applyListPatch<TemplateFavorite, FavoritesState>(emptyFavorites, {
    upsert: snapshot.templateFavorites ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null,
  }, "templateFavorites"),
  actions: (call) => ({
    toggleFavorite: async (templateId) => (await call("templateFavorites.toggleFavorite", { templateId })).favorited,
  }),
});

export const useTemplateStore = templateStore.use;
export const useTemplateCatalogue = catalogueStore.use;
export const useTemplateFavorites = favoriteStore.use;
