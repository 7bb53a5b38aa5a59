// TagBadge: one tag as an outlined label in its colour, with its icon, a filled star for a
// favourite and, when removable, a small remove button whose click stays its own.
import { createElement, type KeyboardEvent, type MouseEvent } from "react";
import { Star, X } from "lucide-react";
import type { Tag } from "../../stores/record-types";
import { tagIcon } from "./tag-icons";
import { badgeColors } from "./tag-rules";

export type TagBadgeSize = "sm" | "md" | "lg";

export interface TagBadgeProps {
  tag: Tag;
  size?: TagBadgeSize;
  removable?: boolean;
  onRemove?: () => void;
  onClick?: () => void;
  showIcon?: boolean;
}

const sizes: Record<TagBadgeSize, { label: string; icon: string }> = {
  sm: { label: "gap-1 px-1.5 py-0.5 text-xs", icon: "h-3 w-3" },
  md: { label: "gap-1.5 px-2 py-0.5 text-sm", icon: "h-3.5 w-3.5" },
  lg: { label: "gap-2 px-3 py-1 text-base", icon: "h-4 w-4" },
};

export function TagBadge({ tag, size = "md", removable = false, onRemove, onClick, showIcon = false }: TagBadgeProps) {
  const look = sizes[size];
  const remove = (event: MouseEvent) => {
    event.stopPropagation();
    onRemove?.();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target === event.currentTarget && (event.key === "Enter" || event.key === " ")) {
      event.preventDefault();
      onClick?.();
    }
  };

  return (
    <span style={badgeColors(tag.color)}
      role={onClick ? "button" : undefined} tabIndex={onClick ? 0 : undefined}
      onClick={onClick} onKeyDown={onClick ? onKeyDown : undefined}
      className={
        "inline-flex max-w-full items-center rounded-full border font-medium whitespace-nowrap " + look.label +
        (onClick ? " cursor-pointer focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600" : "")
      }>
      {showIcon && tag.icon && createElement(tagIcon(tag.icon), { "aria-hidden": true, className: "shrink-0 " + look.icon })}
      {tag.is_favorite && <Star role="img" aria-label="Favorite" className={"shrink-0 fill-current " + look.icon} />}
      <span className="truncate">{tag.name}</span>
      {removable && (
        <button type="button" aria-label={"Remove " + tag.name + " tag"} title={"Remove " + tag.name + " tag"} onClick={remove}
          className="-mr-0.5 shrink-0 rounded-full p-0.5 hover:bg-black/10 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-white/15">
          <X aria-hidden className={look.icon} />
        </button>
      )}
    </span>
  );
}
