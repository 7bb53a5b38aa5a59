// TagInput: picks tags for one note or task. The selected tags are removable badges; a button
// opens a search box (a cmdk command list) that offers to create the typed name and lists
// favourite, popular, matching or all tags. Arrow keys move, Enter chooses, Escape closes the
// box and gives the focus back to its button.
import { useEffect, useRef, useState, type KeyboardEvent } from "react";
import { Command } from "cmdk";
import { Plus, Star } from "lucide-react";
import type { Tag } from "../../stores/record-types";
import { TagBadge } from "./tag-badge";
import { atTagLimit, chooseTag, createItemLabel, liveTags, tagChoices, tagLimitLine } from "./tag-rules";
import { useTagStore } from "./use-tag-store";

export interface TagInputProps {
  selectedTagIds: string[];
  onChange: (tagIds: string[]) => void;
  placeholder?: string;
  maxTags?: number;
}

export function TagInput({ selectedTagIds, onChange, placeholder = "Add tags...", maxTags }: TagInputProps) {
  const tags = useTagStore((state) => state.tags);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const rootRef = useRef<HTMLDivElement>(null);
  const buttonRef = useRef<HTMLButtonElement>(null);
  const byId = new Map(liveTags(tags).map((tag) => [tag.id, tag] as const));
  const selected = selectedTagIds.flatMap((id) => byId.get(id) ?? []);
  const full = atTagLimit(selectedTagIds, maxTags);

  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("pointerdown", onPointerDown);
    return () => document.removeEventListener("pointerdown", onPointerDown);
  }, [open]);

  const close = (returnFocus: boolean) => {
    setOpen(false);
    if (returnFocus) buttonRef.current?.focus();
  };
  const choose = (tagId: string) => {
    const next = chooseTag(selectedTagIds, tagId, maxTags);
    if (!next) return;
    if (next.length !== selectedTagIds.length) onChange(next);
    setSearch("");
    close(true);
  };
  const create = async (name: string) => {
    if (full) return;
    try {
      choose(await useTagStore.getState().getOrCreateTag(name));
    } catch {
      // The store has recorded the failure; the box stays as it was.
    }
  };

  return (
    <div className="flex flex-col gap-2">
      {selected.length > 0 && (
        <div className="flex flex-wrap gap-1.5">
          {selected.map((tag) => (
            <TagBadge key={tag.id} tag={tag} size="sm" removable
              onRemove={() => onChange(selectedTagIds.filter((id) => id !== tag.id))} />
          ))}
        </div>
      )}
      <div ref={rootRef} className="relative"
        onBlur={(event) => {
          if (open && event.relatedTarget && !rootRef.current?.contains(event.relatedTarget)) setOpen(false);
        }}>
        <button ref={buttonRef} type="button" disabled={full} aria-expanded={open} aria-haspopup="dialog"
          onClick={() => setOpen(!open)}
          className={
            "inline-flex items-center gap-1.5 rounded-md border border-dashed border-slate-300 px-2.5 py-1.5 text-sm text-slate-600 " +
            "hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 disabled:cursor-not-allowed disabled:opacity-50 " +
            "dark:border-slate-600 dark:text-slate-300 dark:hover:bg-slate-800"
          }>
          <Plus aria-hidden className="h-4 w-4" />
          {placeholder}
        </button>
        {open && (
          <TagSearchBox tags={tags} selectedTagIds={selectedTagIds} search={search} onSearch={setSearch}
            onChoose={choose} onCreate={(name) => void create(name)} onEscape={() => close(true)} />
        )}
      </div>
      {maxTags !== undefined && (
        <p className="text-xs text-slate-500 dark:text-slate-400">{tagLimitLine(selectedTagIds.length, maxTags)}</p>
      )}
    </div>
  );
}

interface TagSearchBoxProps {
  tags: Tag[];
  selectedTagIds: string[];
  search: string;
  onSearch: (text: string) => void;
  onChoose: (tagId: string) => void;
  onCreate: (name: string) => void;
  onEscape: () => void;
}

const groupClass =
  "[&_[cmdk-group-heading]]:px-2 [&_[cmdk-group-heading]]:py-1.5 [&_[cmdk-group-heading]]:text-xs " +
  "[&_[cmdk-group-heading]]:font-semibold [&_[cmdk-group-heading]]:text-slate-500 dark:[&_[cmdk-group-heading]]:text-slate-400";
const itemClass =
  "flex cursor-pointer items-center gap-2 rounded px-2 py-1.5 text-sm text-slate-800 dark:text-slate-200 " +
  "data-[selected=true]:bg-slate-100 dark:data-[selected=true]:bg-slate-800";

function TagSearchBox({ tags, selectedTagIds, search, onSearch, onChoose, onCreate, onEscape }: TagSearchBoxProps) {
  const { create, groups } = tagChoices(tags, selectedTagIds, search);
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    // Kept from any dialog around the box, which would close on the same key.
    event.preventDefault();
    event.stopPropagation();
    onEscape();
  };

  return (
    <Command shouldFilter={false} loop label="Search or create tags" onKeyDown={onKeyDown}
      className={
        "absolute top-full left-0 z-50 mt-1 w-72 overflow-hidden rounded-md border border-slate-200 bg-white shadow-lg " +
        "dark:border-slate-700 dark:bg-slate-900"
      }>
      <Command.Input autoFocus value={search} onValueChange={onSearch} placeholder="Search or create tags..."
        className="w-full border-b border-slate-200 bg-transparent px-3 py-2 text-sm text-slate-900 outline-none placeholder:text-slate-400 dark:border-slate-700 dark:text-slate-100" />
      <Command.List className="max-h-64 overflow-y-auto p-1">
        <Command.Empty className="py-4 text-center text-sm text-slate-500 dark:text-slate-400">No tags found.</Command.Empty>
        {create && (
          <Command.Group heading="Create new tag" className={groupClass}>
            <Command.Item value="create" onSelect={() => onCreate(create)} className={itemClass}>
              <Plus aria-hidden className="h-4 w-4" />
              {createItemLabel(create)}
            </Command.Item>
          </Command.Group>
        )}
        {groups.map(({ heading, tags: groupTags }) => (
          <Command.Group key={heading} heading={heading} className={groupClass}>
            {groupTags.map((tag) => (
              <Command.Item key={tag.id} value={heading + ":" + tag.id} onSelect={() => onChoose(tag.id)} className={itemClass}>
                <TagChoiceRow tag={tag} />
              </Command.Item>
            ))}
          </Command.Group>
        ))}
      </Command.List>
    </Command>
  );
}

function TagChoiceRow({ tag }: { tag: Tag }) {
  return (
    <>
      {tag.is_favorite
        ? <Star aria-hidden className="h-3.5 w-3.5 shrink-0 fill-current" style={{ color: tag.color }} />
        : <span aria-hidden className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: tag.color }} />}
      <span className="flex-1 truncate">{tag.name}</span>
      {tag.usage_count > 0 && <span className="text-xs text-slate-500 dark:text-slate-400">{tag.usage_count}</span>}
    </>
  );
}
