// How many items of a long list of cards of varying height to render: a first page, then one
// more page each time the end of what is rendered comes near the viewport. A new `resetKey`
// (other filters) starts from the first page again.
import { useEffect, useRef, useState } from "react";

export function useProgressiveCount(total: number, pageSize: number, resetKey: unknown): [React.RefObject<HTMLDivElement | null>, number] {
  const sentinel = useRef<HTMLDivElement | null>(null);
  const [state, setState] = useState({ key: resetKey, count: pageSize });
  if (state.key !== resetKey) setState({ key: resetKey, count: pageSize });
  const count = Math.min(state.count, total);

  useEffect(() => {
    const element = sentinel.current;
    if (!element || count >= total) return;
    // A new observer reports at once, so the pages keep coming while the end stays in view.
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) {
        setState((last) => ({ ...last, count: last.count + pageSize }));
      }
    }, { rootMargin: "600px 0px" });
    observer.observe(element);
    return () => observer.disconnect();
  }, [count, total, pageSize]);

  return [sentinel, count];
}
