// "/dashboard", the start page after sign-in. Runs the session gate; then the welcome tour (opened
// by itself on the first visit of this installation), the getting-started checklist, the
// greeting with "New Task" and "New Note", the notification permission card and the seven
// summary cards, whose figures come from the task and note lists at each display (AI usage from
// the AI service).
import { useEffect, useState } from "react";
import { Plus } from "lucide-react";
import { Link } from "react-router";
import { getAuthTimeouts, getPlatform, invoke, subscribe } from "../../bridge";
import { displayName } from "../auth/auth-text";
import { SessionGate } from "../auth/session-gate";
import { useNoteStore } from "../notes/use-note-store";
import { NotificationPermissionCard } from "../reminders/notification-permission-card";
import { useTaskStore } from "../tasks/use-task-store";
import { AiUsageCard } from "./ai-usage-card";
import {
  activeTasks, completedThisWeek, completionStreak, liveRecords, priorityShares, recentNotes, upcomingTasks,
} from "./dashboard-figures";
import { GettingStartedChecklist } from "./getting-started-checklist";
import { RecentNotesCard, UpcomingCard } from "./list-cards";
import { ActiveTasksCard, CompletedCard, PrioritiesCard, StreakCard } from "./task-cards";
import { openFirstWelcomeTour, welcomeTourDue } from "./use-onboarding-store";
import { WelcomeTour } from "./welcome-tour";

type GateState = { status: "loading" } | { status: "open"; name: string } | { status: "signed-out" };

function useSessionGate(): GateState {
  const [state, setState] = useState<GateState>({ status: "loading" });
  useEffect(() => {
    const gate = new SessionGate(getPlatform(), getAuthTimeouts(), {
      getSession: async () => (await invoke("auth.getSession")).session,
      onOpen: (session) => setState({ status: "open", name: displayName(session.user.email) }),
      onSignedOut: () => setState({ status: "signed-out" }),
      redirectToLogin: () => window.location.assign("/login"),
    });
    const stop = subscribe("auth.changed", (change) => gate.authChanged(change));
    void gate.start();
    return () => {
      stop();
      gate.stop();
    };
  }, []);
  return state;
}

const kTourDelayMs = 1000;

// On the first visit of this installation (and while the help is not closed), opens the tour a
// second after the page shows its content.
function useFirstVisitTour(): void {
  useEffect(() => {
    if (!welcomeTourDue(localStorage)) return;
    const timer = setTimeout(() => openFirstWelcomeTour(localStorage), kTourDelayMs);
    return () => clearTimeout(timer);
  }, []);
}

// The current time, moved on every minute so "Today", "Overdue" and the week follow the clock.
function useMinuteClock(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    const timer = setInterval(() => setNow(new Date()), 60_000);
    return () => clearInterval(timer);
  }, []);
  return now;
}

export function DashboardPage() {
  const gate = useSessionGate();
  if (gate.status === "loading") return <p role="status" className="text-slate-600 dark:text-slate-400">Chargement...</p>;
  if (gate.status === "signed-out") return <p role="status" className="text-slate-600 dark:text-slate-400">Redirection vers la connexion...</p>;
  return <Overview name={gate.name} />;
}

const kActionLink = "inline-flex items-center gap-2 rounded-md px-3 py-2 text-sm font-medium focus-visible:outline-2 " +
  "focus-visible:outline-offset-2 focus-visible:outline-blue-600 ";

function Overview({ name }: { name: string }) {
  useFirstVisitTour();
  return (
    <section>
      <WelcomeTour />
      <GettingStartedChecklist />
      <div className="mb-6 flex flex-wrap items-start justify-between gap-4">
        <div className="min-w-0">
          <h1 className="text-2xl font-bold break-words text-slate-900 dark:text-slate-100">Welcome back, {name}!</h1>
          <p className="mt-1 text-slate-600 dark:text-slate-400">Here's what's happening with your tasks and notes</p>
        </div>
        <div className="flex flex-wrap gap-2">
          <Link to="/tasks" className={kActionLink + "bg-slate-900 text-white hover:bg-slate-700 dark:bg-slate-100 dark:text-slate-900 dark:hover:bg-slate-300"}>
            <Plus aria-hidden className="size-4" />New Task
          </Link>
          <Link to="/notes" className={kActionLink + "border border-slate-300 bg-white text-slate-900 hover:bg-slate-100 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100 dark:hover:bg-slate-800"}>
            <Plus aria-hidden className="size-4" />New Note
          </Link>
        </div>
      </div>
      <NotificationPermissionCard />
      <SummaryCards />
    </section>
  );
}

function SummaryCards() {
  const tasks = liveRecords(useTaskStore((state) => state.tasks));
  const notes = useNoteStore((state) => state.notes);
  const now = useMinuteClock();
  const { open, shares } = priorityShares(tasks);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2 lg:grid-cols-4">
      <ActiveTasksCard active={activeTasks(tasks)} />
      <CompletedCard completed={completedThisWeek(tasks, now)} />
      <StreakCard days={completionStreak(tasks, now)} />
      <PrioritiesCard open={open} shares={shares} />
      <RecentNotesCard notes={recentNotes(notes)} />
      <UpcomingCard tasks={upcomingTasks(tasks, now)} />
      <AiUsageCard className="md:col-span-2" />
    </div>
  );
}
