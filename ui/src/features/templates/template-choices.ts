// The fixed choices of a project template: its categories (value and label), icon names and
// colours in the order the editor offers them, the complexity labels with their badge tone, and
// the defaults of a new template.
import type { BadgeTone } from "../../components/ui/badge";
import type { TemplateComplexity } from "../../stores/record-types";

export const templateCategories: { value: string; label: string }[] = [
  { value: "web", label: "Web" },
  { value: "mobile", label: "Mobile" },
  { value: "marketing", label: "Marketing" },
  { value: "research", label: "Recherche" },
  { value: "content", label: "Contenu" },
  { value: "event", label: "Événement" },
  { value: "product", label: "Produit" },
  { value: "custom", label: "Custom" },
];

export const templateIconNames = [
  "FileText", "Globe", "Smartphone", "TrendingUp", "BookOpen", "Code2",
  "Video", "Calendar", "Rocket", "Award", "Users", "Briefcase",
] as const;
export type TemplateIconName = (typeof templateIconNames)[number];

export const templateColors = [
  "#3b82f6", "#10b981", "#f59e0b", "#8b5cf6", "#ec4899", "#06b6d4", "#14b8a6", "#ef4444", "#6366f1", "#84cc16",
] as const;

export const complexityChoices: { value: TemplateComplexity; label: string; tone: BadgeTone }[] = [
  { value: "simple", label: "Simple", tone: "green" },
  { value: "medium", label: "Moyenne", tone: "yellow" },
  { value: "complex", label: "Complexe", tone: "red" },
];

export const templateDefaults = {
  category: "custom",
  icon: "FileText" as TemplateIconName,
  color: "#6366f1",
  complexity: "medium" as TemplateComplexity,
  durationDays: 30,
};

// The label of a category; any other value is shown as it is.
export function categoryLabel(value: string): string {
  return templateCategories.find((category) => category.value === value)?.label ?? value;
}

// The complexity's label and badge tone; an unknown value reads as "medium".
export function complexityChoice(value: string | null | undefined) {
  return complexityChoices.find((choice) => choice.value === value) ?? complexityChoices[1];
}

// The icon shown for a template: its own when it is one of the twelve, else "FileText".
export function knownIconName(value: string | null | undefined): TemplateIconName {
  return (templateIconNames as readonly string[]).includes(value ?? "") ? (value as TemplateIconName) : "FileText";
}
