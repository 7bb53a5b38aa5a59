// The editor's "Informations" tab: name, category, description, icon, colour, complexity,
// estimated duration, tags (added with Enter or the add button, each removable) and the switch
// that makes the template public.
import { useId, useState, type KeyboardEvent, type ReactNode } from "react";
import { Plus, X } from "lucide-react";
import { Button } from "../../components/ui/button";
import { Field } from "../../components/ui/field";
import { Switch } from "../../components/ui/switch";
import type { TemplateComplexity } from "../../stores/record-types";
import { complexityChoices, templateCategories, templateColors, templateIconNames } from "./template-choices";
import { addTag, type TemplateDraft } from "./template-draft";
import { TemplateIcon } from "./template-icon";
import { controlClass, fieldLabelClass } from "./template-styles";

export interface TemplateInfoFieldsProps {
  draft: TemplateDraft;
  onChange: (changes: Partial<TemplateDraft>) => void;
}

const swatchClass =
  "flex h-9 w-9 items-center justify-center rounded-md border focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 ";

export function TemplateInfoFields({ draft, onChange }: TemplateInfoFieldsProps) {
  return (
    <div className="flex flex-col gap-4">
      <div className="grid gap-4 sm:grid-cols-2">
        <Field label="Nom *" placeholder="Ex: Site Web Full Stack" value={draft.name} required
          onChange={(event) => onChange({ name: event.target.value })} />
        <LabelledControl label="Catégorie *">
          {(id) => (
            <select id={id} value={draft.category} onChange={(event) => onChange({ category: event.target.value })} className={controlClass}>
              {templateCategories.map((category) => <option key={category.value} value={category.value}>{category.label}</option>)}
            </select>
          )}
        </LabelledControl>
      </div>
      <LabelledControl label="Description">
        {(id) => (
          <textarea id={id} rows={3} placeholder="Description du template..." value={draft.description}
            onChange={(event) => onChange({ description: event.target.value })} className={controlClass} />
        )}
      </LabelledControl>
      <ChoiceGroup label="Icône">
        {templateIconNames.map((name) => (
          <button key={name} type="button" title={name} aria-label={name} aria-pressed={draft.icon === name}
            onClick={() => onChange({ icon: name })}
            className={swatchClass + (draft.icon === name
              ? "border-blue-600 bg-blue-50 text-blue-700 dark:border-blue-400 dark:bg-blue-950 dark:text-blue-300"
              : "border-slate-300 text-slate-700 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-300 dark:hover:bg-slate-800")}>
            <TemplateIcon name={name} className="h-4 w-4" />
          </button>
        ))}
      </ChoiceGroup>
      <ChoiceGroup label="Couleur">
        {templateColors.map((color) => (
          <button key={color} type="button" title={color} aria-label={color} aria-pressed={draft.color === color}
            onClick={() => onChange({ color })} style={{ backgroundColor: color }}
            className={swatchClass + (draft.color === color ? "border-slate-900 ring-2 ring-slate-900 dark:border-white dark:ring-white" : "border-transparent")} />
        ))}
      </ChoiceGroup>
      <div className="grid gap-4 sm:grid-cols-2">
        <LabelledControl label="Complexité">
          {(id) => (
            <select id={id} value={draft.complexity} onChange={(event) => onChange({ complexity: event.target.value as TemplateComplexity })} className={controlClass}>
              {complexityChoices.map((choice) => <option key={choice.value} value={choice.value}>{choice.label}</option>)}
            </select>
          )}
        </LabelledControl>
        <Field label="Durée estimée (jours)" type="number" min={1} inputMode="numeric" value={draft.duration}
          onChange={(event) => onChange({ duration: event.target.value })} />
      </div>
      <TagEditor tags={draft.tags} onChange={(tags) => onChange({ tags })} />
      <Switch label="Rendre ce template public" checked={draft.isPublic} onChange={(isPublic) => onChange({ isPublic })} />
    </div>
  );
}

function LabelledControl({ label, children }: { label: string; children: (id: string) => ReactNode }) {
  const id = useId();
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={id} className={fieldLabelClass}>{label}</label>
      {children(id)}
    </div>
  );
}

function ChoiceGroup({ label, children }: { label: string; children: ReactNode }) {
  const id = useId();
  return (
    <div role="group" aria-labelledby={id} className="flex flex-col gap-1">
      <span id={id} className={fieldLabelClass}>{label}</span>
      <div className="flex flex-wrap gap-2">{children}</div>
    </div>
  );
}

function TagEditor({ tags, onChange }: { tags: string[]; onChange: (tags: string[]) => void }) {
  const [text, setText] = useState("");
  const add = () => {
    onChange(addTag(tags, text));
    setText("");
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    add();
  };
  return (
    <div className="flex flex-col gap-2">
      <span className={fieldLabelClass}>Tags</span>
      <div className="flex gap-2">
        <input aria-label="Ajouter un tag" placeholder="Ajouter un tag..." value={text} onKeyDown={onKeyDown}
          onChange={(event) => setText(event.target.value)} className={controlClass} />
        <Button variant="secondary" title="Ajouter le tag" aria-label="Ajouter le tag" onClick={add}>
          <Plus aria-hidden className="h-4 w-4" />
        </Button>
      </div>
      {tags.length > 0 && (
        <ul className="flex flex-wrap gap-1.5">
          {tags.map((tag) => (
            <li key={tag} className="inline-flex items-center gap-1 rounded-full bg-slate-100 py-0.5 pr-1 pl-2 text-xs text-slate-700 dark:bg-slate-800 dark:text-slate-300">
              {tag}
              <button type="button" title={"Retirer le tag " + tag} aria-label={"Retirer le tag " + tag}
                onClick={() => onChange(tags.filter((other) => other !== tag))}
                className="rounded-full p-0.5 hover:bg-slate-200 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-700">
                <X aria-hidden className="h-3 w-3" />
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
