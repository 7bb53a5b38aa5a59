// useAnswer: the answer of an asynchronous question about a key (a call to the core), asked again
// when the key changes; an answer that arrives for an older key is dropped.
import { useEffect, useState } from "react";

// The answer for `key`; null while it is asked, and for a null key. `ask` must not reject and
// should be defined once (outside the component), as it is asked again when it changes.
export function useAnswer<T>(key: string | null, ask: (key: string) => Promise<T>): T | null {
  const [answer, setAnswer] = useState<{ key: string; value: T } | null>(null);

  useEffect(() => {
    if (key === null) return;
    let current = true;
    void ask(key).then((value) => {
      if (current) setAnswer({ key, value });
    });
    return () => {
      current = false;
    };
  }, [key, ask]);

  return answer && answer.key === key ? answer.value : null;
}
