// A template's icon from its name (one of the twelve offered; any other shows "FileText").
import {
  Award, BookOpen, Briefcase, Calendar, Code2, FileText, Globe, Rocket, Smartphone, TrendingUp, Users, Video,
  type LucideIcon,
} from "lucide-react";
import { knownIconName, type TemplateIconName } from "./template-choices";

const icons: Record<TemplateIconName, LucideIcon> = {
  FileText, Globe, Smartphone, TrendingUp, BookOpen, Code2, Video, Calendar, Rocket, Award, Users, Briefcase,
};

export function TemplateIcon({ name, className = "h-5 w-5" }: { name: string | null | undefined; className?: string }) {
  const Icon = icons[knownIconName(name)];
  return <Icon aria-hidden className={className} />;
}
