import { describe, expect, it } from "vitest";
import { cardWindow, type CardWindow, type ScrollView } from "./card-window";

// Ten cards 10 px high, 2 px apart: card i spans [12 i, 12 i + 10], the column is 118 px high.
const tenCards = Array.from({ length: 10 }, () => 10);
const gap = 2;

const cases: { name: string; heights: number[]; view: ScrollView; margin: number; pinned: number[]; expected: CardWindow }[] = [
  { name: "a column that fits is drawn whole", heights: tenCards, view: { top: 0, height: 200 }, margin: 0, pinned: [],
    expected: { indexes: [0, 1, 2, 3, 4, 5, 6, 7, 8, 9], spaceBefore: 0, spaceAfter: 0 } },
  { name: "scrolled: the cards touching the visible part", heights: tenCards, view: { top: 30, height: 20 }, margin: 0, pinned: [],
    expected: { indexes: [2, 3, 4], spaceBefore: 24, spaceAfter: 60 } },
  { name: "the margin draws the neighbours too", heights: tenCards, view: { top: 30, height: 20 }, margin: 12, pinned: [],
    expected: { indexes: [1, 2, 3, 4, 5], spaceBefore: 12, spaceAfter: 48 } },
  { name: "pinned cards outside are drawn beside it, once, unknown ones ignored", heights: tenCards, view: { top: 30, height: 20 },
    margin: 0, pinned: [8, 0, 3, 8, -1, 12], expected: { indexes: [0, 2, 3, 4, 8], spaceBefore: 12, spaceAfter: 48 } },
  { name: "scrolled past the end of a shortened column: its last card", heights: tenCards, view: { top: 500, height: 20 }, margin: 0,
    pinned: [], expected: { indexes: [9], spaceBefore: 108, spaceAfter: 0 } },
  { name: "cards of different heights", heights: [50, 10, 10, 50], view: { top: 53, height: 8 }, margin: 0, pinned: [],
    expected: { indexes: [1], spaceBefore: 52, spaceAfter: 64 } },
  { name: "an empty column", heights: [], view: { top: 0, height: 100 }, margin: 50, pinned: [0], expected: { indexes: [], spaceBefore: 0, spaceAfter: 0 } },
];

describe("card window", () => {
  it.each(cases)("$name", ({ heights, view, margin, pinned, expected }) => {
    const drawn = cardWindow(heights, gap, view, margin, pinned);
    expect(drawn).toEqual(expected);
    // The drawn cards and the spaces add up to the whole column, so the scroll box keeps its height.
    const whole = heights.reduce((sum, height) => sum + height + gap, -gap);
    const shown = drawn.indexes.reduce((sum, index) => sum + heights[index] + gap, -gap);
    if (heights.length) expect(drawn.spaceBefore + shown + drawn.spaceAfter).toBe(whole);
  });
});
