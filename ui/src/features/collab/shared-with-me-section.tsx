// "Partagées avec moi": the section of the notes and tasks pages that lists what other users
// shared with the signed-in user, each row with its owner's name and the share's level
// ("Lecture", "Écriture", "Admin"); "Hors ligne" when the list is the last one fetched.
import type { ReactNode } from "react";
import { Badge } from "../../components/ui/badge";
import type { SharedItem, SharePermission } from "../../stores/record-types";
import { displayName } from "../sharing/directory";
import { shareLevels } from "../sharing/share-levels";
import { useProfiles } from "../sharing/use-profiles";
import type { SharedWithMe } from "./use-shared-with-me";

interface SharedWithMeSectionProps<Item extends SharedItem> {
  shared: SharedWithMe;
  // The items of the page's kind.
  items: Item[];
  // One row's own part (its title, status, ...); `owner` is the owner's name.
  renderItem: (item: Item, owner: string) => ReactNode;
}

export function SharedWithMeSection<Item extends SharedItem>({ shared, items, renderItem }: SharedWithMeSectionProps<Item>) {
  const profiles = useProfiles(items.map((item) => item.share.owner_id));
  const ownerName = (item: Item) => {
    const profile = profiles(item.share.owner_id);
    return profile.state === "found" ? displayName(profile.user) : "";
  };
  return (
    <section aria-labelledby="shared-with-me" className="mt-10 flex flex-col gap-3">
      <div className="flex flex-wrap items-center gap-2">
        <h2 id="shared-with-me" className="text-lg font-semibold text-slate-900 dark:text-slate-100">Partagées avec moi</h2>
        {shared.offline && <Badge tone="yellow">Hors ligne</Badge>}
      </div>
      {shared.loading && items.length === 0 ? (
        <p role="status" className="text-sm text-slate-500 dark:text-slate-400">Chargement...</p>
      ) : items.length === 0 ? (
        <p className="text-sm text-slate-500 dark:text-slate-400">Aucun élément partagé avec vous</p>
      ) : (
        <ul aria-label="Partagées avec moi" className="flex flex-col gap-2">
          {items.map((item) => (
            <li key={item.share.id}
              className="flex min-w-0 flex-wrap items-center gap-2 rounded-lg border border-slate-200 bg-white p-3 dark:border-slate-700 dark:bg-slate-900">
              {renderItem(item, ownerName(item))}
              <RoleBadge permission={item.share.permission} />
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

function RoleBadge({ permission }: { permission: SharePermission }) {
  const label = shareLevels.find((level) => level.value === permission)?.label ?? permission;
  return <Badge tone={permission === "read" ? "neutral" : "blue"}>{label}</Badge>;
}

// Whether the share lets its holder change the item.
export const canEditShared = (item: SharedItem) => item.share.permission !== "read";
