// The icons a tag may carry, by key; any other key shows the tag symbol.
import {
  AlertCircle, Bell, Book, Bookmark, Briefcase, Calendar, Camera, CheckCircle, Clock, Code, Flag, Folder,
  Heart, Home, Info, Music, Star, Tag, Target, Zap, type LucideIcon,
} from "lucide-react";

export const tagIcons: Readonly<Record<string, LucideIcon>> = {
  Star, Tag, Folder, Bell, Bookmark, Heart, Flag, Home, Zap, Target,
  Clock, Calendar, CheckCircle, AlertCircle, Info, Briefcase, Code, Book, Music, Camera,
};

export function tagIcon(key: string): LucideIcon {
  return Object.hasOwn(tagIcons, key) ? tagIcons[key] : Tag;
}
