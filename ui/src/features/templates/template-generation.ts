// AI generation in the template editor: what the service is asked (the project's description,
// the chosen category and complexity, the duration as an integer when it is one) and how its
// draft fills the editor: name, description, structure, tags, complexity and duration each take
// the answer's value when it has one and keep theirs otherwise. Nothing is saved here.
import type { Methods, TemplateDraft as GeneratedTemplate } from "../../bridge/methods";
import { parseDuration, type TemplateDraft } from "./template-draft";

export type GenerationArgs = Methods["ai.generateTemplate"]["args"];

export function generationArgs(projectDescription: string, draft: TemplateDraft): GenerationArgs {
  const args: GenerationArgs = { projectDescription, category: draft.category, complexity: draft.complexity };
  const duration = parseDuration(draft.duration);
  if (duration !== undefined) args.duration = duration;
  return args;
}

const given = <T>(value: T | null | undefined, kept: T): T => (value === undefined || value === null ? kept : value);

export function mergeGenerated(draft: TemplateDraft, generated: Partial<GeneratedTemplate>): TemplateDraft {
  return {
    ...draft,
    name: given(generated.name, draft.name),
    description: given(generated.description, draft.description),
    structure: given(generated.structure, draft.structure),
    tags: given(generated.tags, draft.tags),
    complexity: given(generated.complexity_estimate, draft.complexity),
    duration: generated.duration_estimate == null ? draft.duration : String(generated.duration_estimate),
  };
}
