// What the templates page's buttons and card menus do, each ending in its toast: favourite,
// duplicate, export (a download), delete, import (a chosen file's text) and apply.
import { toast } from "sonner";
import { saveFile } from "../../lib/save-file";
import type { ProjectTemplate } from "../../stores/record-types";
import { exportFileName, templateFileType } from "./template-file";
import { useTemplateFavorites, useTemplateStore } from "./use-template-store";

const templates = () => useTemplateStore.getState();

export async function toggleTemplateFavorite(template: ProjectTemplate): Promise<void> {
  try {
    const favorited = await useTemplateFavorites.getState().toggleFavorite(template.id);
    toast.success(favorited ? "Ajouté aux favoris" : "Retiré des favoris");
  } catch {
    toast.error("Erreur");
  }
}

export async function duplicateTemplate(template: ProjectTemplate): Promise<void> {
  const id = toast.loading("Duplication...");
  try {
    await templates().duplicateTemplate(template.id);
    toast.success("Template dupliqué", { id });
  } catch {
    toast.error("Erreur lors de la duplication", { id });
  }
}

export async function exportTemplate(template: ProjectTemplate): Promise<void> {
  try {
    const text = await templates().exportTemplate(template.id);
    saveFile(exportFileName(template.name), templateFileType, text);
    toast.success("Template exporté");
  } catch {
    toast.error("Erreur lors de l'export");
  }
}

export async function deleteTemplate(template: ProjectTemplate): Promise<void> {
  try {
    await templates().deleteTemplate(template.id);
    toast.success("Template supprimé");
  } catch {
    toast.error("Erreur lors de la suppression");
  }
}

export async function importTemplateFile(file: File): Promise<void> {
  try {
    await templates().importTemplate(await file.text());
    toast.success("Template importé");
  } catch {
    toast.error("Erreur lors de l'import");
  }
}

// True once applied; the failure is told by its toast.
export async function applyTemplate(template: ProjectTemplate, folderId: string | null): Promise<boolean> {
  const id = toast.loading("Application du template...");
  try {
    await templates().applyTemplate(template.id, folderId);
    toast.success("Template appliqué avec succès!", { id });
    return true;
  } catch {
    toast.error("Erreur lors de l'application du template", { id });
    return false;
  }
}
