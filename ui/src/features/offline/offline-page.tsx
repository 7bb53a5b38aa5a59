// "/offline": shown when the backend cannot be reached; work goes on locally and is sent once
// the connection is back.
import { Link } from "react-router";
import { RefreshCw, WifiOff } from "lucide-react";
import { Button } from "../../components/ui/button";

export function OfflinePage() {
  return (
    <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4 dark:bg-slate-950">
      <section className="w-full max-w-md rounded-xl border border-slate-200 bg-white p-8 text-center shadow-sm dark:border-slate-800 dark:bg-slate-900">
        <WifiOff aria-hidden className="mx-auto h-10 w-10 text-slate-500 dark:text-slate-400" />
        <h1 className="mt-4 text-2xl font-bold text-slate-900 dark:text-slate-100">Vous êtes hors ligne</h1>
        <p className="mt-3 text-sm text-slate-600 dark:text-slate-300">
          Le serveur ne peut pas être joint pour le moment. Vous pouvez continuer à travailler : vos modifications sont
          enregistrées sur cet appareil et seront synchronisées dès que la connexion sera rétablie.
        </p>
        <div className="mt-6 flex flex-col justify-center gap-2 sm:flex-row">
          <Button onClick={() => window.location.reload()}>
            <RefreshCw aria-hidden className="h-4 w-4" />
            Réessayer
          </Button>
          <Link to="/dashboard"
            className="inline-flex items-center justify-center rounded-md border border-slate-300 px-3 py-2 text-sm font-medium text-slate-900 hover:bg-slate-100 dark:border-slate-600 dark:text-slate-100 dark:hover:bg-slate-800">
            Aller au tableau de bord
          </Link>
        </div>
      </section>
    </main>
  );
}
