// Which rows of a long grid of equal-height rows are near the viewport, so a list of 10,000
// cards puts only a few dozen in the page. Pure: the hook in use-virtual-grid.ts measures.

export interface GridWindow {
  firstRow: number; // first row to render
  endRow: number;   // one past the last row to render
}

// Rows whose box meets the viewport widened by `overscan` rows above and below. `gridTop` is the
// grid's top relative to the viewport's top (negative once scrolled past); `stride` is a row's
// height plus the gap between rows.
export function visibleRows(gridTop: number, viewportHeight: number, stride: number, rowCount: number, overscan = 2): GridWindow {
  if (rowCount <= 0 || stride <= 0) return { firstRow: 0, endRow: 0 };
  const first = Math.floor(-gridTop / stride) - overscan;
  const end = Math.ceil((viewportHeight - gridTop) / stride) + overscan;
  const firstRow = Math.min(Math.max(first, 0), rowCount);
  return { firstRow, endRow: Math.min(Math.max(end, firstRow), rowCount) };
}

// Columns for a grid `width` pixels wide: one card per 18rem-ish, at most three.
export function columnsFor(width: number): number {
  if (width >= 880) return 3;
  if (width >= 560) return 2;
  return 1;
}
