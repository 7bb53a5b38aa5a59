// Class names the profile sections share: the anchor offset below the top of the window, muted
// and alert texts, figure tiles.
export const kAnchorClass = "scroll-mt-[72px]";
export const kMutedText = "text-sm text-slate-600 dark:text-slate-400";
export const kTileClass = "rounded-md border border-slate-200 p-4 dark:border-slate-700";
