// Which cards of a long column are drawn: those in and near the visible part of the column's
// scroll box, plus the pinned ones (the card being dragged, the card holding the focus), which
// must stay on the page whatever the scroll. The cards not drawn are stood in for by empty space
// above and below the drawn ones, so the scroll box keeps the full column's height. Pure.

export interface CardWindow {
  indexes: number[];   // the cards to draw, in column order
  spaceBefore: number; // px of empty space above the first drawn card
  spaceAfter: number;  // px of empty space below the last drawn card
}

// The visible part of the scroll box: its scroll offset and height, in px.
export interface ScrollView {
  top: number;
  height: number;
}

// `heights` are the cards' heights in column order, `gap` the space between two cards, `margin`
// how far beyond the visible part cards are still drawn (so a short scroll shows drawn cards).
// Pinned indexes that are not in the visible part are drawn next to it, above or below.
export function cardWindow(heights: readonly number[], gap: number, view: ScrollView, margin: number, pinned: readonly number[]): CardWindow {
  const count = heights.length;
  if (count === 0) return { indexes: [], spaceBefore: 0, spaceAfter: 0 };
  const from = view.top - margin;
  const to = view.top + view.height + margin;
  let offset = 0;
  let first = -1;
  let last = -1;
  const offsets: number[] = [];
  for (let index = 0; index < count; ++index) {
    offsets.push(offset);
    if (offset < to && offset + heights[index] > from) {
      if (first < 0) first = index;
      last = index;
    }
    offset += heights[index] + gap;
  }
  const total = offset - gap;
  // Scrolled past the end (the column has just lost cards): its last card.
  if (first < 0) first = last = count - 1;

  const outside = [...new Set(pinned)].filter((index) => index >= 0 && index < count && (index < first || index > last));
  const taken = (indexes: number[]) => indexes.reduce((sum, index) => sum + heights[index] + gap, 0);
  const above = outside.filter((index) => index < first).sort((a, b) => a - b);
  const below = outside.filter((index) => index > last).sort((a, b) => a - b);
  const visible = Array.from({ length: last - first + 1 }, (_, i) => first + i);
  return {
    indexes: [...above, ...visible, ...below],
    spaceBefore: offsets[first] - taken(above),
    spaceAfter: total - (offsets[last] + heights[last]) - taken(below),
  };
}
