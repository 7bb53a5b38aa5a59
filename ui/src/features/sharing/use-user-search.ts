// useUserSearch: looks up the user a typed e-mail address belongs to (shares.findUser), only once
// the text is a whole address and 300 ms after the last keystroke; an answer for a text typed
// before is dropped. The directory is never listed and partial text never leaves the page.
import { useEffect, useState } from "react";
import { errorMessage, invoke } from "../../bridge";
import type { DirectoryUser } from "../../stores/record-types";
import { addressToLookUp } from "./directory";

const kDebounceMs = 300;

export type UserSearch =
  | { state: "idle" }
  | { state: "searching" }
  | { state: "found"; user: DirectoryUser }
  | { state: "none" }
  | { state: "failed"; message: string };

const idle: UserSearch = { state: "idle" };

export function useUserSearch(text: string): UserSearch {
  const address = addressToLookUp(text);
  const [result, setResult] = useState<{ address: string; search: UserSearch } | null>(null);

  useEffect(() => {
    if (!address) return;
    let current = true;
    const answer = (search: UserSearch) => {
      if (current) setResult({ address, search });
    };
    const timer = setTimeout(() => {
      answer({ state: "searching" });
      invoke("shares.findUser", { email: address })
        .then((user) => answer(user ? { state: "found", user } : { state: "none" }))
        .catch((error) => answer({ state: "failed", message: errorMessage(error) }));
    }, kDebounceMs);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [address]);

  return address && result?.address === address ? result.search : idle;
}
