// useSharedWithMe: the notes or tasks other users shared with the signed-in user, asked of the
// core when the page shows them and again on each change of the user's notifications (a new
// share comes with one). Offline, the core answers with the last list it fetched.
import { useCallback, useEffect, useState } from "react";
import { invoke, subscribe } from "../../bridge";
import type { SharedItem } from "../../stores/record-types";

export interface SharedWithMe {
  items: SharedItem[];
  offline: boolean;
  loading: boolean;
  // Puts `item` in place of the one with the same share (after a change made here).
  replace: (item: SharedItem) => void;
}

export function useSharedWithMe(): SharedWithMe {
  const [state, setState] = useState({ items: [] as SharedItem[], offline: false, loading: true });

  useEffect(() => {
    let current = true;
    const load = () => {
      invoke("shares.sharedWithMe")
        .then(({ items, offline }) => current && setState({ items, offline, loading: false }))
        .catch((error) => {
          console.error("[Sharing] Error fetching what is shared with me:", error);
          if (current) setState((before) => ({ ...before, loading: false }));
        });
    };
    load();
    const stop = subscribe("notifications.changed", load);
    return () => {
      current = false;
      stop();
    };
  }, []);

  const replace = useCallback((item: SharedItem) => setState((before) => ({
    ...before, items: before.items.map((candidate) => (candidate.share.id === item.share.id ? item : candidate)),
  })), []);
  return { ...state, replace };
}
