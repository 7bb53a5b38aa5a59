// What the quick capture window shows while the session is checked and the page arrives.
export function QuickCaptureLoading() {
  return (
    <p role="status" className="flex min-h-screen items-center justify-center bg-slate-50 text-sm text-slate-500 dark:bg-slate-950 dark:text-slate-400">
      Loading...
    </p>
  );
}
