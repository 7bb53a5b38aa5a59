// The look of the templates page's plain form controls (inputs, selects and text areas that
// are not a labelled Field), in light and dark mode.
export const controlClass =
  "w-full min-w-0 rounded-md border border-slate-300 bg-white px-3 py-2 text-sm text-slate-900 " +
  "focus-visible:outline-2 focus-visible:outline-blue-600 disabled:opacity-60 " +
  "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";

export const fieldLabelClass = "text-sm font-medium text-slate-800 dark:text-slate-200";
