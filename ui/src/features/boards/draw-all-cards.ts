// While a picture of the board is taken, every card of every column is drawn: long columns
// otherwise draw only the cards near their visible part, and the picture would show blanks.
import { create } from "zustand";

export const useDrawAllCards = create<{ drawAll: boolean }>(() => ({ drawAll: false }));

const nextFrame = () => new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));

// Runs `work` once every card is drawn (two frames after asking: one for React to render, one
// for the layout), then lets the columns draw their window again.
export async function withAllCardsDrawn<T>(work: () => Promise<T>): Promise<T> {
  useDrawAllCards.setState({ drawAll: true });
  try {
    await nextFrame();
    await nextFrame();
    return await work();
  } finally {
    useDrawAllCards.setState({ drawAll: false });
  }
}
