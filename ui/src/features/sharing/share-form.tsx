// The share dialog's form: the user field (a whole address looked up, its one suggestion to
// pick), the access level and "Partager" (the form is disabled meanwhile). After a share
// everything starts again; a refusal of the core (oneself, a user already holding a share)
// shows as a toast.
import { Loader2 } from "lucide-react";
import { useId, useState, type FormEvent } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Field } from "../../components/ui/field";
import type { DirectoryUser, ResourceType, SharePermission } from "../../stores/record-types";
import { defaultShareLevel, shareLevels } from "./share-levels";
import { useShareStore } from "./use-collaboration-store";
import { useUserSearch, type UserSearch } from "./use-user-search";
import { UserLabel } from "./user-badge";

interface ShareFormProps {
  resourceType: ResourceType;
  resourceId: string;
  sharedWith: ReadonlySet<string>;  // users already holding a share on the resource
}

export function ShareForm({ resourceType, resourceId, sharedWith }: ShareFormProps) {
  const [text, setText] = useState("");
  const [chosen, setChosen] = useState<DirectoryUser | null>(null);
  const [level, setLevel] = useState<SharePermission>(defaultShareLevel);
  const [sharing, setSharing] = useState(false);
  // Once a suggestion is picked the field holds its address: nothing more to look up.
  const search = useUserSearch(chosen ? "" : text);

  const share = async (event: FormEvent) => {
    event.preventDefault();
    if (!chosen || sharing) return;
    setSharing(true);
    try {
      await useShareStore.getState().createShare(resourceType, resourceId, chosen.id, level);
      setText("");
      setChosen(null);
      setLevel(defaultShareLevel);
    } catch (error) {
      toast.error(errorMessage(error));
    } finally {
      setSharing(false);
    }
  };

  return (
    <form noValidate onSubmit={(event) => void share(event)}>
      {/* Nothing changes while the share is being made: what was typed would be lost after it. */}
      <fieldset disabled={sharing} className="flex min-w-0 flex-col gap-4">
        <div className="flex flex-col gap-2">
          <Field label="Email de l'utilisateur" type="email" autoComplete="off" placeholder="Rechercher par email..."
            value={text} onChange={(event) => {
              setText(event.target.value);
              setChosen(null);
            }} />
          <Suggestion search={search} sharedWith={sharedWith} onPick={(user) => {
            setChosen(user);
            setText(user.email);
          }} />
        </div>
        <LevelChoice level={level} onChange={setLevel} />
        <Button type="submit" disabled={!chosen || sharing}>{sharing ? "Partage en cours..." : "Partager"}</Button>
      </fieldset>
    </form>
  );
}

const noteClass = "text-sm text-slate-500 dark:text-slate-400";

function Suggestion({ search, sharedWith, onPick }: { search: UserSearch; sharedWith: ReadonlySet<string>; onPick: (user: DirectoryUser) => void }) {
  switch (search.state) {
    case "idle":
      return null;
    case "searching":
      return (
        <p role="status" className={"flex items-center gap-2 " + noteClass}>
          <Loader2 aria-hidden className="h-4 w-4 animate-spin" />
          Recherche...
        </p>
      );
    case "none":
      return <p role="status" className={noteClass}>Aucun utilisateur avec cette adresse</p>;
    case "failed":
      return <p role="status" className={noteClass}>{search.message}</p>;
    case "found":
      if (sharedWith.has(search.user.id)) {
        return <p role="status" className={noteClass}>Cet utilisateur a déjà accès à cette ressource</p>;
      }
      return (
        <ul aria-label="Suggestions" className="rounded-md border border-slate-200 dark:border-slate-700">
          <li>
            <button type="button" onClick={() => onPick(search.user)}
              className="flex w-full items-center rounded-md px-3 py-2 hover:bg-slate-100 focus-visible:outline-2 focus-visible:outline-blue-600 dark:hover:bg-slate-800">
              <UserLabel user={search.user} />
            </button>
          </li>
        </ul>
      );
  }
}

function LevelChoice({ level, onChange }: { level: SharePermission; onChange: (level: SharePermission) => void }) {
  const name = useId();
  return (
    <fieldset className="flex flex-col gap-2">
      <legend className="mb-2 text-sm font-medium text-slate-800 dark:text-slate-200">Niveau d'accès</legend>
      {shareLevels.map((option) => (
        <label key={option.value}
          className="flex cursor-pointer items-start gap-3 rounded-md border border-slate-200 p-2 has-[:checked]:border-blue-500 dark:border-slate-700 dark:has-[:checked]:border-blue-400">
          <input type="radio" name={name} value={option.value} checked={level === option.value}
            onChange={() => onChange(option.value)} className="mt-1"
            aria-labelledby={name + option.value + "-label"} aria-describedby={name + option.value + "-text"} />
          <span className="flex flex-col">
            <span id={name + option.value + "-label"} className="text-sm font-medium text-slate-900 dark:text-slate-100">{option.label}</span>
            <span id={name + option.value + "-text"} className="text-xs text-slate-500 dark:text-slate-400">{option.description}</span>
          </span>
        </label>
      ))}
    </fieldset>
  );
}
