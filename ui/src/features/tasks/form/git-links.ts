// Repository links as the views use them: the core checks an address of a GitHub or GitLab
// issue, pull request or merge request and fetches what the preview shows (keeping it an
// hour). Page event loop only.
import { invoke } from "../../../bridge";
import type { GitLink, GitMetadata } from "../../../stores/record-types";

// The address taken apart, or null when it is not an issue, pull request or merge request
// address of GitHub or GitLab.
export function parseGitLink(url: string): Promise<GitLink | null> {
  return invoke("git.parseLink", { url });
}

// True when the address is one a task may link to; a failed check counts as not valid.
export async function isValidGitUrl(url: string): Promise<boolean> {
  try {
    return (await parseGitLink(url)) !== null;
  } catch {
    return false;
  }
}

// The or request's data; null when the service could not be read. Throws BridgeError
// with the code "invalid_args" for an address that is not a valid link.
export function fetchGitMetadata(url: string): Promise<GitMetadata | null> {
  return invoke("git.fetchGitMetadata", { url });
}
