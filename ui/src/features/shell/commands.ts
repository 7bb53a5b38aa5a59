// The one registry of the workspace's pages and commands. The "Pages" menus, the command
// palette, the "g" key shortcuts, the shortcuts dialog and the page warming all read it, so a
// new page is one entry here (its `load` marks it as built) and a new action one line below.
// Pure data and rules; the page modules are only imported when a loader is called.
import type { ComponentType } from "react";

export type PageLoader = () => Promise<{ default: ComponentType }>;

// A "Go to ..." row of the palette, with the "g" key that leads to the same page.
export interface GoToCommand {
  label: string;
  keywords: string[];
  gKey?: string;
}

export interface PageEntry {
  route: string;
  label: string;
  navigation: boolean;      // listed in the "Pages" menu and the side panel
  goTo: GoToCommand[];
  related: string[];        // routes warmed a moment after this page is shown
  load?: PageLoader;        // present once the page is built
}

export type ActionId = "create-task" | "create-note" | "create-folder" | "start-pomodoro" | "semantic-search";

export interface ActionCommand {
  id: ActionId;
  label: string;
  keywords: string[];
  needs: string;            // route of the page the action belongs to; hidden until it is built
}

export const workspacePages: PageEntry[] = [
  {
    route: "/dashboard", label: "Dashboard", navigation: true,
    goTo: [{ label: "Go to Dashboard", keywords: ["home", "dashboard", "overview"], gKey: "d" }],
    related: ["/tasks", "/notes", "/calendar", "/analytics"],
    load: () => import("../dashboard/dashboard-page").then((m) => ({ default: m.DashboardPage })),
  },
  {
    route: "/tasks", label: "Tasks", navigation: true,
    goTo: [{ label: "Go to Tasks", keywords: ["tasks", "todos", "checklist"], gKey: "t" }],
    related: ["/dashboard", "/calendar", "/kanban", "/notes"],
    load: () => import("../tasks/page/tasks-page").then((m) => ({ default: m.TasksPage })),
  },
  {
    route: "/notes", label: "Notes", navigation: true,
    goTo: [{ label: "Go to Notes", keywords: ["notes", "documents", "writing"], gKey: "n" }],
    related: ["/dashboard", "/tasks", "/templates"],
    load: () => import("../notes/notes-page").then((m) => ({ default: m.NotesPage })),
  },
  {
    route: "/calendar", label: "Calendar", navigation: true,
    goTo: [{ label: "Go to Calendar", keywords: ["calendar", "schedule", "events"], gKey: "c" }],
    related: ["/tasks", "/dashboard", "/pomodoro"],
    load: () => import("../calendar/calendar-page").then((m) => ({ default: m.CalendarPage })),
  },
  {
    route: "/kanban", label: "Kanban", navigation: true,
    goTo: [{ label: "Go to Kanban", keywords: ["kanban", "board", "columns"], gKey: "k" }],
    related: ["/tasks", "/dashboard"],
    load: () => import("../boards/page/boards-page").then((m) => ({ default: m.BoardsPage })),
  },
  {
    route: "/analytics", label: "Analytics", navigation: true,
    goTo: [{ label: "Go to Analytics", keywords: ["analytics", "stats", "insights", "reports"], gKey: "a" }],
    related: ["/dashboard", "/tasks", "/notes"],
    load: () => import("../analytics/analytics-page").then((m) => ({ default: m.AnalyticsPage })),
  },
  {
    route: "/pomodoro", label: "Pomodoro", navigation: true,
    goTo: [{ label: "Go to Pomodoro", keywords: ["pomodoro", "timer", "focus"], gKey: "p" }],
    related: ["/dashboard", "/tasks", "/calendar"],
    load: () => import("../pomodoro/pomodoro-page").then((m) => ({ default: m.PomodoroPage })),
  },
  {
    route: "/templates", label: "Templates", navigation: true,
    goTo: [{ label: "Go to Templates", keywords: ["templates", "projects", "ai"], gKey: "m" }],
    related: ["/notes", "/dashboard", "/tasks"],
    load: () => import("../templates/templates-page").then((m) => ({ default: m.TemplatesPage })),
  },
  {
    // The settings live on the profile page, so "Go to Settings" and g s lead there.
    route: "/profile", label: "Profil", navigation: false,
    goTo: [
      { label: "Go to Settings", keywords: ["settings", "preferences", "config"], gKey: "s" },
      { label: "Go to Profile", keywords: ["profile", "account", "user"] },
    ],
    related: [],
    load: () => import("../profile/profile-page").then((m) => ({ default: m.ProfilePage })),
  },
  {
    route: "/tags", label: "Tags", navigation: true, goTo: [], related: [],
    load: () => import("../tags/tags-page").then((m) => ({ default: m.TagsPage })),
  },
  {
    route: "/embeddings", label: "Embeddings", navigation: true, goTo: [], related: [],
    load: () => import("../embeddings/embeddings-page").then((m) => ({ default: m.EmbeddingsPage })),
  },
  {
    route: "/debug", label: "Debug", navigation: false, goTo: [], related: [],
    load: () => import("../maintenance/debug-page").then((m) => ({ default: m.DebugPage })),
  },
  {
    route: "/admin/database", label: "Database", navigation: false, goTo: [], related: [],
    load: () => import("../maintenance/database-page").then((m) => ({ default: m.DatabasePage })),
  },
];

export const actionCommands: ActionCommand[] = [
  { id: "create-task", label: "Create New Task", keywords: ["new", "create", "add", "task"], needs: "/tasks" },
  { id: "create-note", label: "Create New Note", keywords: ["new", "create", "add", "note"], needs: "/notes" },
  { id: "create-folder", label: "Create New Folder", keywords: ["new", "create", "add", "folder"], needs: "/notes" },
  { id: "start-pomodoro", label: "Start Pomodoro Timer", keywords: ["start", "pomodoro", "timer", "focus"], needs: "/pomodoro" },
  { id: "semantic-search", label: "Recherche sémantique", keywords: ["search", "semantic", "recherche", "ia"], needs: "/embeddings" },
];

// The "Nouveau" menu: what it creates and the page that does it.
export const newItemEntries = [
  { label: "Tâche", route: "/tasks" },
  { label: "Note", route: "/notes" },
];

export type Built = PageEntry & { load: PageLoader };

export function builtPages(pages: PageEntry[] = workspacePages): Built[] {
  return pages.filter((page): page is Built => page.load !== undefined);
}

export function isBuilt(route: string, pages: PageEntry[] = workspacePages): boolean {
  return pages.some((page) => page.route === route && page.load !== undefined);
}

// The entries of the "Pages" menu and the side panel, in their order.
export function navigationEntries(pages: PageEntry[] = workspacePages): Built[] {
  return builtPages(pages).filter((page) => page.navigation);
}

// A route is current when it equals the path or is a prefix of it followed by "/".
export function isCurrentRoute(route: string, path: string): boolean {
  return path === route || path.startsWith(route + "/");
}

// The page the path belongs to, among the given ones (the longest matching route wins).
export function pageForPath<P extends PageEntry>(path: string, pages: P[]): P | undefined {
  return pages
    .filter((page) => isCurrentRoute(page.route, path))
    .sort((a, b) => b.route.length - a.route.length)[0];
}

export type GoToRow = GoToCommand & { route: string };

// Every "Go to ..." row of a built page, in palette order.
export function goToRows(pages: PageEntry[] = workspacePages): GoToRow[] {
  return builtPages(pages).flatMap((page) => page.goTo.map((command) => ({ ...command, route: page.route })));
}

export function liveActions(pages: PageEntry[] = workspacePages, actions: ActionCommand[] = actionCommands): ActionCommand[] {
  return actions.filter((action) => isBuilt(action.needs, pages));
}

export function liveNewItems(pages: PageEntry[] = workspacePages): typeof newItemEntries {
  return newItemEntries.filter((item) => isBuilt(item.route, pages));
}

// The route of a "g" shortcut's second key (either case), or undefined.
export function routeForGKey(key: string, pages: PageEntry[] = workspacePages): string | undefined {
  const wanted = key.toLowerCase();
  return goToRows(pages).find((row) => row.gKey === wanted)?.route;
}

// "D/N/S": the live second keys, for the "g" hint.
export function gKeyHint(pages: PageEntry[] = workspacePages): string {
  return goToRows(pages).flatMap((row) => (row.gKey ? [row.gKey.toUpperCase()] : [])).join("/");
}

// Related pages of the page shown at `path` that are built, for warming.
export function relatedBuiltRoutes(path: string, pages: PageEntry[] = workspacePages): string[] {
  const page = pageForPath(path, pages);
  return (page?.related ?? []).filter((route) => isBuilt(route, pages));
}

// The palette's filter: the label contains the typed text, or one of the keywords does
// (both without regard to case). An empty text keeps everything.
export function commandMatches(label: string, keywords: readonly string[], search: string): boolean {
  const text = search.trim().toLowerCase();
  if (!text) return true;
  return label.toLowerCase().includes(text) || keywords.some((keyword) => keyword.toLowerCase().includes(text));
}
