// The shell's own state: whether the command palette, the shortcuts dialog and the semantic
// search dialog are open, and whether the "g" hint is shown. Set by the keyboard layer, the
// palette and the header.
import { create } from "zustand";

interface ShellState {
  paletteOpen: boolean;
  shortcutsOpen: boolean;
  semanticSearchOpen: boolean;
  gHintShown: boolean;
  setPaletteOpen: (open: boolean) => void;
  setShortcutsOpen: (open: boolean) => void;
  setSemanticSearchOpen: (open: boolean) => void;
  setGHintShown: (shown: boolean) => void;
}

export const useShellStore = create<ShellState>()((set) => ({
  paletteOpen: false,
  shortcutsOpen: false,
  semanticSearchOpen: false,
  gHintShown: false,
  setPaletteOpen: (paletteOpen) => set({ paletteOpen }),
  setShortcutsOpen: (shortcutsOpen) => set({ shortcutsOpen }),
  setSemanticSearchOpen: (semanticSearchOpen) => set({ semanticSearchOpen }),
  setGHintShown: (gHintShown) => set({ gHintShown }),
}));
