// A plain data table: column headings, rows of cells, horizontal scrolling inside its box when
// the window is narrower than the table. The caption, when given, names it for assistive tools.
import type { ReactNode } from "react";

export function Table({ columns, caption, children }: { columns: ReactNode[]; caption?: string; children: ReactNode }) {
  return (
    <div className="overflow-x-auto rounded-md border border-slate-200 dark:border-slate-700">
      <table className="w-full text-left text-sm">
        {caption && <caption className="sr-only">{caption}</caption>}
        <thead className="bg-slate-50 text-xs text-slate-600 uppercase dark:bg-slate-800 dark:text-slate-400">
          <tr>
            {columns.map((column, index) => (
              <th key={index} scope="col" className="px-3 py-2 font-medium whitespace-nowrap">{column}</th>
            ))}
          </tr>
        </thead>
        <tbody className="divide-y divide-slate-200 text-slate-800 dark:divide-slate-700 dark:text-slate-200">{children}</tbody>
      </table>
    </div>
  );
}

export function Cell({ children, className = "", title }: { children?: ReactNode; className?: string; title?: string }) {
  return <td title={title} className={"px-3 py-2 align-top " + className}>{children}</td>;
}
