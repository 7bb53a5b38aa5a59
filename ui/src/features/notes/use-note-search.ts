// useNoteSearch: the ids of the notes matching the search text, asked of the core (which holds
// the notes' texts; the list only has previews). Null while the text is blank. The answer to an
// older text never replaces a newer one, and the search runs again when the list changes.
import { useEffect, useRef, useState } from "react";
import { useNoteStore } from "./use-note-store";

export function useNoteSearch(search: string): ReadonlySet<string> | null {
  const text = search.trim();
  const notes = useNoteStore((state) => state.notes);
  const [matches, setMatches] = useState<{ text: string; ids: ReadonlySet<string> } | null>(null);
  const latest = useRef(0);

  useEffect(() => {
    if (!text) return;
    const request = ++latest.current;
    useNoteStore.getState().searchNotes(text)
      .then((ids) => {
        if (request === latest.current) setMatches({ text, ids: new Set(ids) });
      })
      .catch((error) => console.error("[Notes] Error searching notes:", error));
  }, [text, notes]);

  if (!text) return null;
  // Until the first answer for a new search, the previous matches stay shown.
  return matches?.ids ?? new Set();
}
