// "/": the landing page, a short presentation leading to sign-in and sign-up. On the desktop
// it asks the core for its version once and logs it (the desktop smoke test waits for it).
import { useEffect } from "react";
import { Link } from "react-router";
import { CalendarDays, CheckSquare, NotebookPen } from "lucide-react";
import { getPlatform, invoke } from "../../bridge";

let versionLogged = false;

function useLogVersionOnDesktop(): void {
  useEffect(() => {
    if (versionLogged || getPlatform() !== "desktop") return;
    versionLogged = true;
    invoke("app.version")
      .then((v) => console.log("[App] version " + v))
      .catch((error) => console.error("[App] Error reading version:", error));
  }, []);
}

const features = [
  { icon: NotebookPen, title: "Notes", text: "Capturez vos idées, organisez-les en dossiers et retrouvez-les en un instant." },
  { icon: CheckSquare, title: "Tâches", text: "Planifiez, priorisez et suivez vos tâches, même hors ligne." },
  { icon: CalendarDays, title: "Planification", text: "Organisez vos journées avec le calendrier et le minuteur pomodoro." },
];

export function LandingPage() {
  useLogVersionOnDesktop();
  return (
    <main className="min-h-screen bg-gradient-to-b from-slate-50 to-white dark:from-slate-950 dark:to-slate-900">
      <header className="mx-auto flex max-w-5xl items-center justify-between p-6">
        <span className="text-xl font-bold text-slate-900 dark:text-slate-100">Quillmark</span>
        <Link to="/login" className="rounded-md px-3 py-2 text-sm font-medium text-slate-700 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-slate-800">
          Se connecter
        </Link>
      </header>
      <section className="mx-auto max-w-3xl px-6 py-16 text-center">
        <h1 className="text-4xl font-bold text-slate-900 dark:text-slate-100">Votre assistant de productivité, sur votre machine</h1>
        <p className="mt-4 text-lg text-slate-600 dark:text-slate-400">
          Notes, tâches et planification réunies dans un espace de travail qui fonctionne d'abord hors ligne
          et se synchronise quand vous êtes connecté.
        </p>
        <Link to="/signup" className="mt-8 inline-block rounded-md bg-slate-900 px-6 py-3 font-medium text-white hover:bg-slate-700 dark:bg-slate-100 dark:text-slate-900 dark:hover:bg-slate-300">
          Commencer
        </Link>
      </section>
      <section className="mx-auto grid max-w-5xl gap-6 px-6 pb-16 md:grid-cols-3" aria-label="Fonctionnalités">
        {features.map(({ icon: Icon, title, text }) => (
          <article key={title} className="rounded-xl border border-slate-200 bg-white p-6 dark:border-slate-700 dark:bg-slate-900">
            <Icon aria-hidden className="h-6 w-6 text-slate-700 dark:text-slate-300" />
            <h2 className="mt-3 font-semibold text-slate-900 dark:text-slate-100">{title}</h2>
            <p className="mt-1 text-sm text-slate-600 dark:text-slate-400">{text}</p>
          </article>
        ))}
      </section>
    </main>
  );
}
