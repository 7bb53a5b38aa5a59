// Draws only part of a long kanban column: the cards in and near the visible part of its scroll
// box (card-window.ts), so that a board of thousands of cards keeps a few dozen on the page and
// a drag, which redraws every card on the page as it starts and ends, stays quick. The card being
// dragged and the card holding the focus are always drawn. Drawn cards are measured as their
// height changes; cards never drawn count as the average height.
// Columns of up to `kWholeColumnUpTo` cards are drawn whole, and every column while a picture of
// the board is taken.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, type FocusEvent } from "react";
import { useDrawAllCards } from "../draw-all-cards";
import { cardWindow, type CardWindow, type ScrollView } from "./card-window";

export const kWholeColumnUpTo = 40;
const kCardGap = 8; // the column's gap-2
const kFirstHeight = 88; // a card with a title and a line of description, until one is measured
const kMargin = 480; // drawn beyond the visible part, above and below

const cardIdOf = (element: EventTarget | null) =>
  element instanceof Element ? element.closest<HTMLElement>("[data-card-id]")?.dataset.cardId ?? null : null;

// `cardIds` in column order. Returns the ref for the scroll box, its focus handlers, and the
// window to draw, or null when the column is drawn whole.
export function useCardWindow(cardIds: readonly string[], draggedCardId: string | null) {
  const [box, setBox] = useState<HTMLElement | null>(null);
  const [view, setView] = useState<ScrollView>({ top: 0, height: 0 });
  const [heights, setHeights] = useState<ReadonlyMap<string, number>>(() => new Map());
  const [focusedCardId, setFocusedCardId] = useState<string | null>(null);
  const drawAll = useDrawAllCards((state) => state.drawAll);
  const windowed = cardIds.length > kWholeColumnUpTo && !drawAll;

  useLayoutEffect(() => {
    if (!box || !windowed) return;
    const read = () => setView((last) => (last.top === box.scrollTop && last.height === box.clientHeight
      ? last : { top: box.scrollTop, height: box.clientHeight }));
    read();
    box.addEventListener("scroll", read, { passive: true });
    const observer = new ResizeObserver(read);
    observer.observe(box);
    return () => {
      box.removeEventListener("scroll", read);
      observer.disconnect();
    };
  }, [box, windowed]);

  // The drawn cards are watched for their height; those that left the page are let go.
  const sizes = useRef<{ observer: ResizeObserver; watched: Set<Element> } | null>(null);
  useLayoutEffect(() => {
    if (!box || !windowed) return;
    sizes.current ??= { observer: new ResizeObserver((entries) => setHeights((last) => withHeights(last, entries))), watched: new Set() };
    const { observer, watched } = sizes.current;
    for (const card of watched) {
      if (card.isConnected) continue;
      observer.unobserve(card);
      watched.delete(card);
    }
    for (const card of box.querySelectorAll("[data-card-id]")) {
      if (watched.has(card)) continue;
      observer.observe(card);
      watched.add(card);
    }
  });
  useEffect(() => () => sizes.current?.observer.disconnect(), []);

  const drawn = useMemo((): CardWindow | null => {
    if (!windowed) return null;
    let measuredSum = 0;
    for (const height of heights.values()) measuredSum += height;
    const usual = heights.size ? measuredSum / heights.size : kFirstHeight;
    const pinned = [draggedCardId, focusedCardId].map((id) => (id ? cardIds.indexOf(id) : -1));
    return cardWindow(cardIds.map((id) => heights.get(id) ?? usual), kCardGap, view, kMargin, pinned);
  }, [windowed, heights, cardIds, draggedCardId, focusedCardId, view]);

  const onFocus = useCallback((event: FocusEvent) => setFocusedCardId(cardIdOf(event.target)), []);
  const onBlur = useCallback((event: FocusEvent) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocusedCardId(null);
  }, []);

  return { setBox, drawn, onFocus, onBlur };
}

// The heights with those the observer reported; the same map when none changed.
function withHeights(last: ReadonlyMap<string, number>, entries: readonly ResizeObserverEntry[]): ReadonlyMap<string, number> {
  const changed = entries.flatMap((entry) => {
    const id = (entry.target as HTMLElement).dataset.cardId;
    const height = entry.borderBoxSize[0]?.blockSize;
    return id && height && last.get(id) !== height ? [[id, height] as const] : [];
  });
  return changed.length ? new Map([...last, ...changed]) : last;
}

// The height of the empty space standing for undrawn cards: the column's gap comes on top of it.
export const spacerHeight = (space: number) => Math.max(0, space - kCardGap);
