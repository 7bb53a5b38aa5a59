// The page of an unknown address inside the workspace, with a way back to the dashboard.
import { Link } from "react-router";

export function NotFoundPage() {
  return (
    <section className="mx-auto max-w-md py-16 text-center">
      <p className="text-5xl font-bold text-slate-300 dark:text-slate-700">404</p>
      <h1 className="mt-4 text-2xl font-bold text-slate-900 dark:text-slate-100">Page introuvable</h1>
      <p className="mt-2 text-slate-600 dark:text-slate-400">La page que vous cherchez n'existe pas ou a été déplacée.</p>
      <Link to="/dashboard"
        className="mt-6 inline-flex rounded-md bg-slate-900 px-4 py-2 text-sm font-medium text-white hover:bg-slate-700 focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 dark:bg-slate-100 dark:text-slate-900">
        Retour au tableau de bord
      </Link>
    </section>
  );
}
