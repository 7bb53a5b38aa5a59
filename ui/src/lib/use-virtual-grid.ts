// useVirtualGrid: measures a grid of equal-height rows (its width and where it sits in the
// viewport, whatever element scrolls) and says which rows to render; see virtual-grid.ts.
import { useEffect, useRef, useState } from "react";
import { columnsFor, visibleRows, type GridWindow } from "./virtual-grid";

export interface VirtualGrid extends GridWindow {
  columns: number;
  totalHeight: number; // of all rows, so the scroll bar matches the whole list
}

// The ref to put on the grid's box, and what to render.
export function useVirtualGrid(itemCount: number, rowHeight: number, gap: number): [React.RefObject<HTMLDivElement | null>, VirtualGrid] {
  const ref = useRef<HTMLDivElement | null>(null);
  const [box, setBox] = useState({ width: 0, top: 0, viewport: typeof window === "undefined" ? 800 : window.innerHeight });

  useEffect(() => {
    const element = ref.current;
    if (!element) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const rect = element.getBoundingClientRect();
      setBox((last) => (last.width === rect.width && last.top === rect.top && last.viewport === window.innerHeight
        ? last : { width: rect.width, top: rect.top, viewport: window.innerHeight }));
    };
    const schedule = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    measure();
    const resizes = new ResizeObserver(schedule);
    resizes.observe(element);
    // Scroll events do not bubble, but a capturing listener on the document hears every scroller.
    document.addEventListener("scroll", schedule, { capture: true, passive: true });
    window.addEventListener("resize", schedule);
    return () => {
      if (frame) cancelAnimationFrame(frame);
      resizes.disconnect();
      document.removeEventListener("scroll", schedule, { capture: true });
      window.removeEventListener("resize", schedule);
    };
  }, []);

  const columns = columnsFor(box.width);
  const rowCount = Math.ceil(itemCount / columns);
  const stride = rowHeight + gap;
  const rows = visibleRows(box.top, box.viewport, stride, rowCount);
  return [ref, { columns, totalHeight: Math.max(rowCount * stride - gap, 0), ...rows }];
}
