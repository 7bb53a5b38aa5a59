// The template editor's draft: what the fields hold while the user types (the duration as the
// text of its field), made from a template or empty for a new one, the tag and structure list
// edits, the check before saving and the record the core is given.
import type { ProjectTemplate, TemplateComplexity, TemplateInput, TemplateStructure } from "../../stores/record-types";
import { templateDefaults } from "./template-choices";

export interface TemplateDraft {
  name: string;
  description: string;
  category: string;
  icon: string;
  color: string;
  complexity: TemplateComplexity;
  duration: string;
  tags: string[];
  isPublic: boolean;
  aiPrompt: string;
  structure: TemplateStructure;
}

export type StructureList = keyof TemplateStructure;

export const emptyStructure = (): TemplateStructure => ({ folders: [], tasks: [], notes: [], checklist: [] });

export function draftFor(template: ProjectTemplate | null): TemplateDraft {
  if (!template) {
    return {
      name: "", description: "", category: templateDefaults.category, icon: templateDefaults.icon,
      color: templateDefaults.color, complexity: templateDefaults.complexity,
      duration: String(templateDefaults.durationDays), tags: [], isPublic: false, aiPrompt: "",
      structure: emptyStructure(),
    };
  }
  const structure = template.structure ?? emptyStructure();
  return {
    name: template.name ?? "",
    description: template.description ?? "",
    category: template.category || templateDefaults.category,
    icon: template.icon || templateDefaults.icon,
    color: template.color || templateDefaults.color,
    complexity: template.complexity_estimate || templateDefaults.complexity,
    duration: template.duration_estimate == null ? "" : String(template.duration_estimate),
    tags: [...(template.tags ?? [])],
    isPublic: !!template.is_public,
    aiPrompt: template.ai_prompt ?? "",
    structure: {
      folders: [...(structure.folders ?? [])],
      tasks: [...(structure.tasks ?? [])],
      notes: [...(structure.notes ?? [])],
      checklist: [...(structure.checklist ?? [])],
    },
  };
}

// The tags with `text` added: trimmed, and only when not empty and not already there.
export function addTag(tags: string[], text: string): string[] {
  const tag = text.trim();
  return !tag || tags.includes(tag) ? tags : [...tags, tag];
}

// What "Ajouter" puts at the end of each structure list.
export function newStructureEntry<L extends StructureList>(list: L): TemplateStructure[L][number] {
  const entries: { [K in StructureList]: TemplateStructure[K][number] } = {
    folders: { name: "Nouveau dossier" },
    tasks: { title: "Nouvelle tâche", priority: "medium" },
    notes: { title: "Nouvelle note" },
    checklist: "",
  };
  return entries[list];
}

// The message that stops saving, or null when the draft can be saved.
export function draftProblem(draft: TemplateDraft): string | null {
  return draft.name.trim() ? null : "Le nom est requis";
}

// The duration field as a whole number of days; undefined when it holds no number.
export function parseDuration(text: string): number | undefined {
  const days = Number.parseInt(text, 10);
  return Number.isNaN(days) ? undefined : days;
}

// The record saved: trimmed name and description, the duration as an integer (left out when the
// field holds no number). The flags official and community are never set from here.
export function draftToInput(draft: TemplateDraft): TemplateInput {
  const input: TemplateInput = {
    name: draft.name.trim(),
    description: draft.description.trim(),
    category: draft.category,
    icon: draft.icon,
    color: draft.color,
    structure: draft.structure,
    tags: draft.tags,
    ai_prompt: draft.aiPrompt,
    complexity_estimate: draft.complexity,
    is_public: draft.isPublic,
  };
  const duration = parseDuration(draft.duration);
  if (duration !== undefined) input.duration_estimate = duration;
  return input;
}

