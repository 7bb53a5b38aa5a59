// GitHubLinkPreview: a card with live data about a linked GitHub or GitLab issue, pull request or
// merge request (title, state, labels, author, assignees), read through the core, which keeps
// it an hour. A click opens the address the core rebuilt from the link's checked parts. Never
// raises: a failure shows one of its error texts.
import { useState } from "react";
import { Circle, CircleCheck, CircleDot, GitMerge, GitPullRequest } from "lucide-react";
import { BridgeError } from "../../../bridge";
import type { GitLink, GitMetadata, GitUser } from "../../../stores/record-types";
import { fetchGitMetadata, parseGitLink } from "./git-links";
import { GitHubMark, GitLabMark } from "./git-marks";
import { useAnswer } from "./use-answer";

type Preview = { link: GitLink; data: GitMetadata } | { error: string };

const kInvalid = "Invalid GitHub/GitLab URL";

async function loadPreview(url: string): Promise<Preview> {
  try {
    const link = url ? await parseGitLink(url) : null;
    if (!link) return { error: kInvalid };
    const data = await fetchGitMetadata(url);
    return data ? { link, data } : { error: "Failed to fetch metadata" };
  } catch (error) {
    if (error instanceof BridgeError && error.code === "invalid_args") return { error: kInvalid };
    return { error: "Failed to load metadata" };
  }
}

export function GitHubLinkPreview({ url }: { url: string }) {
  const preview = useAnswer(url, loadPreview);
  if (!preview) {
    return (
      <div aria-busy="true" aria-label="Loading" className="h-24 animate-pulse rounded-md border border-slate-200 bg-slate-100 dark:border-slate-700 dark:bg-slate-800" />
    );
  }
  if ("error" in preview) {
    return (
      <div role="alert" className="rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-700 dark:border-red-900 dark:bg-red-950 dark:text-red-300">
        {preview.error}
      </div>
    );
  }
  return <PreviewCard link={preview.link} data={preview.data} />;
}

function PreviewCard({ link, data }: { link: GitLink; data: GitMetadata }) {
  const isRequest = data.resourceType !== "issue";
  return (
    <button type="button" onClick={() => window.open(link.url, "_blank", "noopener,noreferrer")}
      className={
        "flex w-full flex-col gap-2 rounded-md border border-slate-200 bg-white p-3 text-left hover:bg-slate-50 " +
        "focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-700 dark:bg-slate-900 dark:hover:bg-slate-800"
      }>
      <span className="flex items-start gap-2">
        {data.platform === "gitlab"
          ? <GitLabMark className="mt-0.5 h-4 w-4 shrink-0" />
          : <GitHubMark className="mt-0.5 h-4 w-4 shrink-0 text-slate-900 dark:text-slate-100" />}
        {isRequest
          ? <GitPullRequest aria-hidden className="mt-0.5 h-4 w-4 shrink-0 text-slate-500 dark:text-slate-400" />
          : <Circle aria-hidden className="mt-0.5 h-4 w-4 shrink-0 text-slate-500 dark:text-slate-400" />}
        <span className="line-clamp-2 text-sm font-medium text-slate-900 dark:text-slate-100">{data.title}</span>
      </span>
      <span className="flex flex-wrap items-center gap-1.5">
        <StateBadge state={data.state} merged={data.metadata?.merged === true} />
        <Labels labels={data.labels ?? []} />
      </span>
      <span className="flex items-center gap-2 text-xs text-slate-600 dark:text-slate-400">
        <Avatar user={data.author ?? { username: "", avatar_url: "" }} />
        <span className="truncate">{data.author?.username}</span>
        <Assignees assignees={data.assignees ?? []} />
      </span>
    </button>
  );
}

const badgeClass = "inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium ";

function StateBadge({ state, merged }: { state: string; merged: boolean }) {
  let look = { icon: <Circle aria-hidden className="h-3 w-3" />, tone: "bg-slate-100 text-slate-700 dark:bg-slate-800 dark:text-slate-300" };
  if (state === "open" || state === "opened") {
    look = { icon: <CircleDot aria-hidden className="h-3 w-3" />, tone: "bg-emerald-100 text-emerald-800 dark:bg-emerald-950 dark:text-emerald-300" };
  } else if (state === "closed") {
    look = { icon: <CircleCheck aria-hidden className="h-3 w-3" />, tone: "bg-purple-100 text-purple-800 dark:bg-purple-950 dark:text-purple-300" };
  } else if (merged) {
    look = { icon: <GitMerge aria-hidden className="h-3 w-3" />, tone: "bg-purple-100 text-purple-800 dark:bg-purple-950 dark:text-purple-300" };
  }
  return <span className={badgeClass + look.tone}>{look.icon}{state}</span>;
}

const isHexColor = (color: string | undefined): color is string => /^[0-9a-fA-F]{6}$/.test(color ?? "");

function Labels({ labels }: { labels: GitMetadata["labels"] }) {
  return (
    <>
      {labels.slice(0, 3).map((label) => (
        <span key={label.name}
          className={badgeClass + "border border-slate-200 text-slate-700 dark:border-slate-700 dark:text-slate-300"}
          style={isHexColor(label.color) ? { backgroundColor: "#" + label.color + "33", borderColor: "#" + label.color } : undefined}>
          {label.name}
        </span>
      ))}
      {labels.length > 3 && <span className="text-xs text-slate-500 dark:text-slate-400">+{labels.length - 3} more</span>}
    </>
  );
}

function Assignees({ assignees }: { assignees: GitUser[] }) {
  if (assignees.length === 0) return null;
  return (
    <span className="flex items-center gap-1">
      <span aria-hidden>→</span>
      {assignees.slice(0, 3).map((user) => <Avatar key={user.username} user={user} />)}
      {assignees.length > 3 && <span>+{assignees.length - 3}</span>}
    </span>
  );
}

// The user's picture; the first two letters of the name in capitals when there is none or it
// cannot be loaded.
function Avatar({ user }: { user: GitUser }) {
  const [failed, setFailed] = useState(false);
  const initials = user.username.slice(0, 2).toUpperCase();
  if (!user.avatar_url || failed) {
    return (
      <span title={user.username}
        className="inline-flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-slate-200 text-[10px] font-semibold text-slate-700 dark:bg-slate-700 dark:text-slate-200">
        {initials}
      </span>
    );
  }
  return <img src={user.avatar_url} alt={user.username} title={user.username} onError={() => setFailed(true)}
    className="h-5 w-5 shrink-0 rounded-full" />;
}
