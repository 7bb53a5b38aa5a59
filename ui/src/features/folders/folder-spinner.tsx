// The spinner the folder views show while the first folders load.
export function FolderSpinner() {
  return (
    <div role="status" aria-label="Chargement des dossiers" className="flex justify-center py-6">
      <span aria-hidden className="h-5 w-5 animate-spin rounded-full border-2 border-slate-300 border-t-slate-600 dark:border-slate-600 dark:border-t-slate-300" />
    </div>
  );
}
