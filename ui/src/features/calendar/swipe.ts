// The swipe that moves the calendar to the next or previous period: a horizontal stroke of at
// least 60 px within 400 ms that went further sideways than up or down. Leftward goes to the
// next period (the page is pushed on), rightward to the previous one. Pure.

export interface StrokePoint {
  x: number;
  y: number;
  time: number; // ms
}

export const kSwipeMinDistance = 60;
export const kSwipeMaxDuration = 400;

export function swipeDirection(from: StrokePoint, to: StrokePoint): "next" | "previous" | null {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  if (to.time - from.time > kSwipeMaxDuration) return null;
  if (Math.abs(dx) < kSwipeMinDistance || Math.abs(dx) <= Math.abs(dy)) return null;
  return dx < 0 ? "next" : "previous";
}
