// Which board the page shows. Pure: the page passes the boards it knows, the current board and
// the ids of the boards it knew just before, and sets the answer when it differs.
import type { Board } from "../../../stores/record-types";

// The default board, else the first one; null when there is none.
export function preferredBoard(boards: readonly Board[]): string | null {
  return (boards.find((board) => board.is_default) ?? boards[0])?.id ?? null;
}

// The board to show: the current one while it is listed; the preferred one when none is current
// or the current one has left the list (deleted here or on another device). A current board
// never listed yet (just created, its record still on its way) is kept.
export function boardToShow(boards: readonly Board[], currentId: string | null, previousIds: ReadonlySet<string>): string | null {
  if (!currentId) return preferredBoard(boards);
  if (boards.some((board) => board.id === currentId)) return currentId;
  return previousIds.has(currentId) ? preferredBoard(boards) : currentId;
}
