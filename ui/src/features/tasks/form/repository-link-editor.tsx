// The task form's repository link: a button to add one, an address field checked by the core
// when saved, and, once set, the link with buttons to edit or remove it above its preview.
// The link reaches the task only when the form is saved.
import { useId, useState, type KeyboardEvent } from "react";
import { Pencil, Trash2 } from "lucide-react";
import { Button } from "../../../components/ui/button";
import { GitHubMark } from "./git-marks";
import { GitHubLinkPreview } from "./git-link-preview";
import { isValidGitUrl } from "./git-links";

export interface RepositoryLinkEditorProps {
  value: string | null;
  onChange: (url: string | null) => void;
  disabled: boolean;
}

export function RepositoryLinkEditor({ value, onChange, disabled }: RepositoryLinkEditorProps) {
  const [editing, setEditing] = useState(false);
  const [text, setText] = useState(value ?? "");
  const [invalid, setInvalid] = useState(false);
  const [checking, setChecking] = useState(false);
  const inputId = useId();
  const hintId = useId();
  const errorId = useId();

  const startEditing = () => {
    setText(value ?? "");
    setInvalid(false);
    setEditing(true);
  };
  const cancel = () => {
    setText(value ?? "");
    setInvalid(false);
    setEditing(false);
  };
  const save = async () => {
    const address = text.trim();
    if (address !== "") {
      setChecking(true);
      const valid = await isValidGitUrl(address);
      setChecking(false);
      if (!valid) {
        setInvalid(true);
        return;
      }
    }
    onChange(address === "" ? null : address);
    setEditing(false);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      // Saves the link only, not the form around it.
      event.preventDefault();
      void save();
    } else if (event.key === "Escape") {
      // Kept from a dialog around the form, which would close on the same key.
      event.preventDefault();
      event.stopPropagation();
      cancel();
    }
  };

  if (editing) {
    return (
      <div className="flex flex-col gap-2">
        <label htmlFor={inputId} className="text-sm font-medium text-slate-800 dark:text-slate-200">GitHub/GitLab Link</label>
        <div className="flex flex-wrap items-center gap-2">
          <input id={inputId} type="url" autoFocus value={text} disabled={disabled || checking}
            placeholder="https://github.com/owner/repo/issues/123"
            aria-invalid={invalid || undefined} aria-describedby={invalid ? errorId + " " + hintId : hintId}
            onChange={(event) => {
              setText(event.target.value);
              setInvalid(false);
            }}
            onKeyDown={onKeyDown}
            className={
              "min-w-0 flex-1 rounded-md border bg-white px-3 py-2 text-sm text-slate-900 focus-visible:outline-2 " +
              "focus-visible:outline-blue-600 dark:bg-slate-900 dark:text-slate-100 " +
              (invalid ? "border-red-500 dark:border-red-500" : "border-slate-300 dark:border-slate-600")
            } />
          <Button disabled={disabled || checking} onClick={() => void save()}>Save</Button>
          <Button variant="secondary" disabled={checking} onClick={cancel}>Cancel</Button>
        </div>
        {invalid && (
          <p id={errorId} className="text-sm text-red-600 dark:text-red-400">Please enter a valid GitHub or GitLab issue/PR URL</p>
        )}
        <p id={hintId} className="text-xs text-slate-500 dark:text-slate-400">
          Supports GitHub issues, pull requests, GitLab issues, and merge requests
        </p>
      </div>
    );
  }

  if (!value) {
    return (
      <Button variant="secondary" className="self-start" disabled={disabled} onClick={startEditing}>
        <GitHubMark className="h-4 w-4" />
        Add GitHub/GitLab Link
      </Button>
    );
  }

  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between gap-2">
        <span className="text-sm font-medium text-slate-800 dark:text-slate-200">Linked Issue</span>
        <div className="flex gap-1">
          <Button variant="ghost" disabled={disabled} title="Edit link" aria-label="Edit link" onClick={startEditing}>
            <Pencil aria-hidden className="h-4 w-4" />
          </Button>
          <Button variant="ghostDanger" disabled={disabled} title="Remove link" aria-label="Remove link" onClick={() => onChange(null)}>
            <Trash2 aria-hidden className="h-4 w-4" />
          </Button>
        </div>
      </div>
      <GitHubLinkPreview url={value} />
    </div>
  );
}
