// The frame of the dashboard's summary cards: a titled card with its icon and the line saying
// what it counts, and, for the figure cards, the large figure with its caption.
import type { ReactNode } from "react";
import type { LucideIcon } from "lucide-react";
import { Link } from "react-router";
import { Card } from "../../components/ui/card";

export interface OverviewCardProps {
  title: string;
  caption: string;
  icon: LucideIcon;
  iconClassName?: string;
  link?: { to: string; label: string };
  className?: string;
  children: ReactNode;
}

export const kCardLink = "rounded-sm text-sm font-medium text-blue-700 hover:underline focus-visible:outline-2 " +
  "focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:text-blue-400";

export function OverviewCard({ title, caption, icon: Icon, iconClassName = "text-slate-400", link, className = "", children }: OverviewCardProps) {
  return (
    <Card className={"flex flex-col " + className} description={caption}
      title={<span className="inline-flex items-center gap-2"><Icon aria-hidden className={"size-5 " + iconClassName} />{title}</span>}
      actions={link && <Link to={link.to} className={kCardLink}>{link.label}</Link>}>
      {children}
    </Card>
  );
}

export function Figure({ value, caption }: { value: string; caption?: string }) {
  return (
    <>
      <p className="text-3xl font-bold text-slate-900 tabular-nums dark:text-slate-100">{value}</p>
      {caption && <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">{caption}</p>}
    </>
  );
}
