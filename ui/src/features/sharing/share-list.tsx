// "Partagé avec (n)": the users holding a share on the resource, each with their access level.
// The user who made a share may change its level or withdraw it (no confirmation); others see
// the level only. A row waits for its user's directory entry and is left out without one.
import { Trash2 } from "lucide-react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import type { Share, SharePermission } from "../../stores/record-types";
import { displayName } from "./directory";
import { shareLevels } from "./share-levels";
import { useShareStore } from "./use-collaboration-store";
import { useProfiles, type ProfileLookup } from "./use-profiles";
import { UserLabel } from "./user-badge";

interface ShareListProps {
  shares: Share[];
  editableBy: string | null;  // the user whose shares have controls (the owner), or none
}

export function ShareList({ shares, editableBy }: ShareListProps) {
  const profiles = useProfiles(shares.map((share) => share.shared_with_user_id));
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-slate-900 dark:text-slate-100">{"Partagé avec (" + shares.length + ")"}</h3>
      {shares.length === 0 ? (
        <p className="text-sm text-slate-500 dark:text-slate-400">Pas encore de partages</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {shares.map((share) => (
            <ShareRow key={share.id} share={share} profile={profiles(share.shared_with_user_id)}
              editable={editableBy !== null && share.owner_id === editableBy} />
          ))}
        </ul>
      )}
    </section>
  );
}

const levelLabel = (permission: SharePermission) => shareLevels.find((level) => level.value === permission)?.label ?? permission;

async function run(action: () => Promise<void>) {
  try {
    await action();
  } catch (error) {
    toast.error(errorMessage(error));
  }
}

function ShareRow({ share, profile, editable }: { share: Share; profile: ProfileLookup; editable: boolean }) {
  if (profile.state === "missing") return null;
  if (profile.state === "loading") {
    return <li className="text-sm text-slate-500 dark:text-slate-400">Chargement...</li>;
  }
  const name = displayName(profile.user);
  const store = useShareStore.getState();
  return (
    <li aria-label={name} className="flex items-center gap-2 rounded-md border border-slate-200 p-2 dark:border-slate-700">
      <span className="min-w-0 flex-1"><UserLabel user={profile.user} /></span>
      {editable ? (
        <>
          <select aria-label={"Niveau d'accès de " + name} value={share.permission}
            onChange={(event) => void run(() => store.updateShare(share.id, event.target.value as SharePermission))}
            className="rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100">
            {shareLevels.map((level) => <option key={level.value} value={level.value}>{level.label}</option>)}
          </select>
          <Button variant="ghostDanger" title={"Retirer le partage avec " + name} onClick={() => void run(() => store.deleteShare(share.id))}>
            <Trash2 aria-hidden className="h-4 w-4" />
          </Button>
        </>
      ) : (
        <Badge>{levelLabel(share.permission)}</Badge>
      )}
    </li>
  );
}
