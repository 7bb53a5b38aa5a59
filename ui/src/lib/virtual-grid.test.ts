import { describe, expect, it } from "vitest";
import { columnsFor, visibleRows } from "./virtual-grid";

describe("visibleRows", () => {
  // A 1000 px viewport, rows 250 px apart, 4000 rows, two rows of overscan unless said.
  it.each([
    { what: "grid at the top, no overscan", top: 0, rows: 4000, overscan: 0, expected: { firstRow: 0, endRow: 4 } },
    { what: "grid at the top: overscan below only", top: 0, rows: 4000, overscan: 2, expected: { firstRow: 0, endRow: 6 } },
    { what: "scrolled 100 rows down", top: -25000, rows: 4000, overscan: 2, expected: { firstRow: 98, endRow: 106 } },
    { what: "grid below the fold", top: 3000, rows: 4000, overscan: 2, expected: { firstRow: 0, endRow: 0 } },
    { what: "scrolled past the end", top: -2e6, rows: 4000, overscan: 2, expected: { firstRow: 4000, endRow: 4000 } },
    { what: "fewer rows than the viewport holds", top: 0, rows: 2, overscan: 2, expected: { firstRow: 0, endRow: 2 } },
    { what: "no rows", top: 0, rows: 0, overscan: 2, expected: { firstRow: 0, endRow: 0 } },
  ])("$what", ({ top, rows, overscan, expected }) => {
    expect(visibleRows(top, 1000, 250, rows, overscan)).toEqual(expected);
  });

  it("renders as many rows for 4,000 rows as for 40", () => {
    expect(visibleRows(-500, 900, 250, 4000)).toEqual(visibleRows(-500, 900, 250, 40));
  });
});

describe("columnsFor", () => {
  it.each([[320, 1], [559, 1], [560, 2], [879, 2], [880, 3], [2000, 3]])("%d px → %d columns", (width, columns) => {
    expect(columnsFor(width)).toBe(columns);
  });
});
