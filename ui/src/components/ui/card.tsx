// A titled card: a bordered surface with a heading, an optional line under it and its content.
// `tone="danger"` draws it in red for destructive sections. The heading level is chosen by
// the page so the outline stays right.
import type { ReactNode } from "react";

export interface CardProps {
  title: ReactNode;
  description?: ReactNode;
  tone?: "default" | "danger";
  headingLevel?: 2 | 3;
  actions?: ReactNode;
  id?: string;
  className?: string;
  children?: ReactNode;
}

const tones = {
  default: "border-slate-200 bg-white dark:border-slate-700 dark:bg-slate-900",
  danger: "border-red-300 bg-white dark:border-red-800 dark:bg-slate-900",
};

export function Card({ title, description, tone = "default", headingLevel = 2, actions, id, className = "", children }: CardProps) {
  const Heading = headingLevel === 2 ? "h2" : "h3";
  return (
    <section id={id} className={"rounded-lg border p-5 shadow-sm " + tones[tone] + " " + className}>
      <div className="flex flex-wrap items-start justify-between gap-3">
        <div className="min-w-0">
          <Heading className={"text-lg font-semibold " + (tone === "danger" ? "text-red-700 dark:text-red-400" : "text-slate-900 dark:text-slate-100")}>
            {title}
          </Heading>
          {description && <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">{description}</p>}
        </div>
        {actions && <div className="flex flex-wrap gap-2">{actions}</div>}
      </div>
      {children && <div className="mt-4">{children}</div>}
    </section>
  );
}
