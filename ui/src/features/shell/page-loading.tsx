// What a page shows while its code arrives.
export function PageLoading() {
  return (
    <div role="status" className="flex justify-center py-16 text-sm text-slate-500 dark:text-slate-400">
      <span className="mr-2 h-4 w-4 animate-spin rounded-full border-2 border-slate-300 border-t-slate-600" aria-hidden />
      Chargement...
    </div>
  );
}
