// The editor's "Structure" tab: the lists "Dossiers", "Tâches", "Notes" and "Checklist", each
// with "Ajouter" (a new entry with its default title) and, per entry, its fields and a remove
// button.
import { useId, type ReactNode } from "react";
import { Plus, Trash2 } from "lucide-react";
import { Button } from "../../components/ui/button";
import type { TemplateStructure } from "../../stores/record-types";
import { newStructureEntry, type StructureList } from "./template-draft";
import { controlClass } from "./template-styles";

type Task = TemplateStructure["tasks"][number];

const priorities: { value: NonNullable<Task["priority"]>; label: string }[] = [
  { value: "low", label: "Basse" },
  { value: "medium", label: "Moyenne" },
  { value: "high", label: "Haute" },
];

export interface TemplateStructureFieldsProps {
  structure: TemplateStructure;
  onChange: (structure: TemplateStructure) => void;
}

export function TemplateStructureFields({ structure, onChange }: TemplateStructureFieldsProps) {
  // The entries of one list, edited through `edit` (changes of entry `index`) and `remove`.
  function listOf<L extends StructureList>(list: L) {
    type Entry = TemplateStructure[L][number];
    const entries = structure[list] as Entry[];
    const write = (next: Entry[]) => onChange({ ...structure, [list]: next });
    return {
      entries,
      add: () => write([...entries, newStructureEntry(list)]),
      replace: (index: number, entry: Entry) => write(entries.map((old, at) => (at === index ? entry : old))),
      remove: (index: number) => write(entries.filter((_, at) => at !== index)),
    };
  }
  const folders = listOf("folders");
  const tasks = listOf("tasks");
  const notes = listOf("notes");
  const checklist = listOf("checklist");

  return (
    <div className="flex flex-col gap-5">
      <StructureSection title="Dossiers" onAdd={folders.add}>
        {folders.entries.map((folder, index) => (
          <Entry key={index} onRemove={() => folders.remove(index)}>
            <input aria-label="Nom du dossier" placeholder="Nom du dossier" value={folder.name} className={controlClass}
              onChange={(event) => folders.replace(index, { ...folder, name: event.target.value })} />
          </Entry>
        ))}
      </StructureSection>
      <StructureSection title="Tâches" onAdd={tasks.add}>
        {tasks.entries.map((task, index) => (
          <Entry key={index} onRemove={() => tasks.remove(index)}>
            <div className="flex flex-col gap-2 sm:flex-row">
              <input aria-label="Titre de la tâche" placeholder="Titre de la tâche" value={task.title} className={controlClass}
                onChange={(event) => tasks.replace(index, { ...task, title: event.target.value })} />
              <select aria-label="Priorité" value={task.priority ?? "medium"} className={controlClass + " sm:w-36"}
                onChange={(event) => tasks.replace(index, { ...task, priority: event.target.value as Task["priority"] })}>
                {priorities.map((priority) => <option key={priority.value} value={priority.value}>{priority.label}</option>)}
              </select>
            </div>
            <textarea aria-label="Description de la tâche" placeholder="Description..." rows={2} value={task.description ?? ""}
              className={controlClass} onChange={(event) => tasks.replace(index, { ...task, description: event.target.value })} />
          </Entry>
        ))}
      </StructureSection>
      <StructureSection title="Notes" onAdd={notes.add}>
        {notes.entries.map((note, index) => (
          <Entry key={index} onRemove={() => notes.remove(index)}>
            <input aria-label="Titre de la note" placeholder="Titre de la note" value={note.title} className={controlClass}
              onChange={(event) => notes.replace(index, { ...note, title: event.target.value })} />
            <textarea aria-label="Contenu de la note" placeholder="Contenu (Markdown supporté)..." rows={3} value={note.content ?? ""}
              className={controlClass} onChange={(event) => notes.replace(index, { ...note, content: event.target.value })} />
          </Entry>
        ))}
      </StructureSection>
      <StructureSection title="Checklist" onAdd={checklist.add}>
        {checklist.entries.map((item, index) => (
          <Entry key={index} onRemove={() => checklist.remove(index)}>
            <input aria-label="Item de checklist" placeholder="Item de checklist" value={item} className={controlClass}
              onChange={(event) => checklist.replace(index, event.target.value)} />
          </Entry>
        ))}
      </StructureSection>
    </div>
  );
}

function StructureSection({ title, onAdd, children }: { title: string; onAdd: () => void; children: ReactNode }) {
  const headingId = useId();
  return (
    <section aria-labelledby={headingId} className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <h3 id={headingId} className="font-semibold text-slate-900 dark:text-slate-100">{title}</h3>
        <Button variant="secondary" onClick={onAdd}><Plus aria-hidden className="h-4 w-4" />Ajouter</Button>
      </div>
      <ul className="flex flex-col gap-2">{children}</ul>
    </section>
  );
}

function Entry({ onRemove, children }: { onRemove: () => void; children: ReactNode }) {
  return (
    <li className="flex items-start gap-2 rounded-md border border-slate-200 p-2 dark:border-slate-700">
      <div className="flex min-w-0 flex-1 flex-col gap-2">{children}</div>
      <Button variant="ghostDanger" title="Retirer" aria-label="Retirer" onClick={onRemove}>
        <Trash2 aria-hidden className="h-4 w-4" />
      </Button>
    </li>
  );
}
