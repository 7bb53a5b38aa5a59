// The users the share dialog and the comment thread show: the signed-in user, and directory
// entries asked of the core (shares.getProfiles) for the ids not asked yet. Until its answer an
// id reads "loading"; then "found", or "missing" when the core has no entry for it (or failed).
import { useEffect, useMemo, useRef, useState } from "react";
import { invoke } from "../../bridge";
import type { DirectoryUser } from "../../stores/record-types";
import { useSessionStore } from "../auth/use-session-store";

export type ProfileLookup = { state: "loading" } | { state: "missing" } | { state: "found"; user: DirectoryUser };

interface Known {
  answered: ReadonlySet<string>;
  users: ReadonlyMap<string, DirectoryUser>;
}

export function useProfiles(ids: readonly string[]): (id: string) => ProfileLookup {
  const [known, setKnown] = useState<Known>(() => ({ answered: new Set(), users: new Map() }));
  const asked = useRef(new Set<string>());
  const key = [...new Set(ids)].sort().join(",");

  useEffect(() => {
    const wanted = key ? key.split(",").filter((id) => !asked.current.has(id)) : [];
    if (wanted.length === 0) return;
    for (const id of wanted) asked.current.add(id);
    const settle = (users: DirectoryUser[]) => setKnown((before) => ({
      answered: new Set([...before.answered, ...wanted]),
      users: new Map([...before.users, ...users.map((user) => [user.id, user] as const)]),
    }));
    invoke("shares.getProfiles", { ids: wanted }).then(settle).catch((error) => {
      console.error("[Sharing] Error loading profiles:", error);
      settle([]);
    });
  }, [key]);

  return (id) => {
    const user = known.users.get(id);
    if (user) return { state: "found", user };
    return known.answered.has(id) ? { state: "missing" } : { state: "loading" };
  };
}

// The signed-in user as the directory shows them (no name or picture: the session holds none).
export function useSignedInUser(): DirectoryUser | null {
  const id = useSessionStore((state) => state.session?.user.id ?? null);
  const email = useSessionStore((state) => state.session?.user.email ?? "");
  return useMemo(() => (id ? { id, email, full_name: null, avatar_url: null } : null), [id, email]);
}
