// The profile page's list of sections: a section with sub-sections folds and unfolds, every
// other entry scrolls to its anchor. The active entry (from the location's fragment) is marked;
// sections start unfolded, and a folded one is marked when it holds the active entry. Used in the side column and in the narrow-screen panel.
import { useState } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { profileSections, sectionOf } from "./profile-sections";

const entryClass = "flex w-full items-center gap-2 rounded-md px-3 py-2 text-left text-sm focus-visible:outline-2 focus-visible:outline-blue-600 ";
const stateClass = (active: boolean) => active
  ? "bg-slate-900 font-medium text-white dark:bg-slate-100 dark:text-slate-900"
  : "text-slate-700 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800";

function AnchorEntry({ entry, active, onSelect }: { entry: { id: string; label: string }; active: string; onSelect: (anchor: string) => void }) {
  return (
    <li>
      <button type="button" aria-current={active === entry.id ? "location" : undefined}
        className={entryClass + stateClass(active === entry.id)} onClick={() => onSelect(entry.id)}>
        {entry.label}
      </button>
    </li>
  );
}

export function ProfileNav({ active, onSelect, label }: { active: string; onSelect: (anchor: string) => void; label: string }) {
  const [unfolded, setUnfolded] = useState(() => new Set(profileSections.filter((s) => s.children).map((s) => s.id)));
  const toggle = (id: string) => setUnfolded((open) => {
    const next = new Set(open);
    if (!next.delete(id)) next.add(id);
    return next;
  });

  return (
    <nav aria-label={label}>
      <ul className="space-y-1">
        {profileSections.map((section) => {
          if (!section.children) return <AnchorEntry key={section.id} entry={section} active={active} onSelect={onSelect} />;
          const open = unfolded.has(section.id);
          return (
            <li key={section.id}>
              <button type="button" aria-expanded={open} onClick={() => toggle(section.id)}
                className={entryClass + stateClass(!open && sectionOf(active) === section.id)}>
                {open ? <ChevronDown aria-hidden className="h-4 w-4" /> : <ChevronRight aria-hidden className="h-4 w-4" />}
                {section.label}
              </button>
              {open && (
                <ul className="mt-1 ml-4 space-y-1 border-l border-slate-200 pl-2 dark:border-slate-700">
                  {section.children.map((child) => <AnchorEntry key={child.id} entry={child} active={active} onSelect={onSelect} />)}
                </ul>
              )}
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
