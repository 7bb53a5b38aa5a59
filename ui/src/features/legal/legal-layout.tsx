// The frame of the legal pages (terms, privacy, cookies): a readable column with a link back
// to the start page, the page's title and last update, and its sections.
import type { ReactNode } from "react";
import { Link } from "react-router";
import { ArrowLeft } from "lucide-react";
import { useDocumentTitle } from "../../app/document-title";

export const LEGAL_UPDATED = "15 décembre 2026";

export function LegalLayout({ heading, documentTitle, children }: { heading: string; documentTitle: string; children: ReactNode }) {
  useDocumentTitle(documentTitle);
  return (
    <main className="min-h-screen bg-slate-50 px-2 py-4 sm:px-4 sm:py-10 dark:bg-slate-950">
      <article className="mx-auto max-w-3xl rounded-xl border border-slate-200 bg-white p-5 shadow-sm sm:p-10 dark:border-slate-800 dark:bg-slate-900">
        <Link to="/" className="inline-flex items-center gap-1 text-sm font-medium text-slate-600 hover:text-slate-900 dark:text-slate-400 dark:hover:text-slate-100">
          <ArrowLeft aria-hidden className="h-4 w-4" />
          Retour à l'accueil
        </Link>
        <h1 className="mt-6 text-3xl font-bold text-slate-900 dark:text-slate-100">{heading}</h1>
        <p className="mt-2 text-sm text-slate-500 dark:text-slate-400">Dernière mise à jour : {LEGAL_UPDATED}</p>
        <div className="mt-8 space-y-8">{children}</div>
      </article>
    </main>
  );
}

export function LegalSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section>
      <h2 className="text-xl font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
      <div className="mt-3 space-y-3 leading-relaxed text-slate-700 dark:text-slate-300">{children}</div>
    </section>
  );
}

export function LegalList({ items }: { items: ReactNode[] }) {
  return (
    <ul className="list-disc space-y-1 pl-6">
      {items.map((item, index) => (
        <li key={index}>{item}</li>
      ))}
    </ul>
  );
}
