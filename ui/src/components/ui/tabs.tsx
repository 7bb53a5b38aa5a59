// Tabs: a row of tab buttons and the open tab's panel, with the keyboard behaviour of a
// tablist (arrow keys, Home and End move between tabs and open them). The first tab is open at
// start. A tab may carry a badge after its label.
import { useId, useRef, useState, type KeyboardEvent, type ReactNode } from "react";

export interface TabItem {
  id: string;
  label: string;
  badge?: ReactNode;
  content: ReactNode;
}

export function Tabs({ items, label }: { items: TabItem[]; label: string }) {
  const [openId, setOpenId] = useState(items[0]?.id);
  const baseId = useId();
  const buttons = useRef(new Map<string, HTMLButtonElement>());
  const open = items.find((item) => item.id === openId) ?? items[0];

  function onKeyDown(event: KeyboardEvent) {
    const index = items.findIndex((item) => item.id === open?.id);
    const next = { ArrowRight: index + 1, ArrowLeft: index - 1, Home: 0, End: items.length - 1 }[event.key];
    if (next === undefined) return;
    event.preventDefault();
    const target = items[(next + items.length) % items.length];
    setOpenId(target.id);
    buttons.current.get(target.id)?.focus();
  }

  return (
    <div>
      <div role="tablist" aria-label={label} onKeyDown={onKeyDown}
        className="flex flex-wrap gap-1 rounded-lg bg-slate-100 p-1 dark:bg-slate-800">
        {items.map((item) => {
          const selected = item.id === open?.id;
          return (
            <button key={item.id} type="button" role="tab" id={baseId + item.id} aria-selected={selected}
              aria-controls={baseId + item.id + "-panel"} tabIndex={selected ? 0 : -1}
              ref={(element) => { if (element) buttons.current.set(item.id, element); else buttons.current.delete(item.id); }}
              onClick={() => setOpenId(item.id)}
              className={"inline-flex items-center gap-2 rounded-md px-3 py-1.5 text-sm font-medium focus-visible:outline-2 focus-visible:outline-blue-600 " +
                (selected ? "bg-white text-slate-900 shadow-sm dark:bg-slate-950 dark:text-slate-100" : "text-slate-600 hover:text-slate-900 dark:text-slate-400 dark:hover:text-slate-100")}>
              {item.label}
              {item.badge}
            </button>
          );
        })}
      </div>
      {open && (
        <div role="tabpanel" id={baseId + open.id + "-panel"} aria-labelledby={baseId + open.id} className="mt-4">
          {open.content}
        </div>
      )}
    </div>
  );
}
