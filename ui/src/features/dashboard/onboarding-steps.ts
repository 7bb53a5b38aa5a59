// The texts of the first-run help on the dashboard: the six getting-started checklist steps and
// the eight steps of the welcome tour, each tour step naming the shell element it highlights
// (the element marked data-tour="<target>").
export type ChecklistStepId =
  | "create-first-task" | "create-first-note" | "organize-with-folders"
  | "try-ai-features" | "setup-calendar" | "customize-theme";

export interface ChecklistStepText {
  id: ChecklistStepId;
  title: string;
  description: string;
  optional: boolean;
}

export const checklistSteps: ChecklistStepText[] = [
  { id: "create-first-task", title: "Create your first task", description: "Learn to create and manage tasks", optional: false },
  { id: "create-first-note", title: "Create your first note", description: "Take notes with our rich text editor", optional: false },
  { id: "organize-with-folders", title: "Organize with folders", description: "Create folders to organize your tasks and notes", optional: true },
  { id: "try-ai-features", title: "Try AI features", description: "Generate tasks or get AI suggestions", optional: true },
  { id: "setup-calendar", title: "Use the calendar", description: "Schedule tasks and create time blocks", optional: true },
  { id: "customize-theme", title: "Customize your theme", description: "Personalize the app with themes and colors", optional: true },
];

export interface TourStep {
  title: string;
  text: string;
  target: string | null;
}

export const tourSteps: TourStep[] = [
  {
    title: "Welcome to Quillmark!",
    text: "Quillmark is your AI-powered productivity assistant that combines task management, note-taking, and intelligent organization. Let me show you around!",
    target: null,
  },
  {
    title: "Your Dashboard",
    text: "This is your command center. Here you can see productivity analytics, upcoming tasks, recent notes, and quick actions.",
    target: "dashboard",
  },
  {
    title: "Task Management",
    text: "Create, organize, and track tasks. Use AI to generate structured tasks from project descriptions and get implementation suggestions.",
    target: "tasks",
  },
  {
    title: "Note Taking",
    text: "Take notes with our rich text editor supporting Markdown. Your notes are searchable and can be organized with folders and tags.",
    target: "notes",
  },
  {
    title: "Calendar & Time Blocking",
    text: "Visualize your tasks and time blocks in a calendar view. Schedule your day efficiently and never miss a deadline.",
    target: "calendar",
  },
  {
    title: "Organization with Folders",
    text: "Create folders and subfolders to organize your tasks and notes. Keep your workspace tidy and find things easily.",
    target: "folders",
  },
  {
    title: "Powerful Search",
    text: "Use semantic search (Cmd/Ctrl+K) to find tasks and notes by meaning, not just keywords. AI understands context.",
    target: "search",
  },
  {
    title: "Customize Your Experience",
    text: "Visit settings to customize themes, configure AI features, manage your account, and set up integrations.",
    target: "settings",
  },
];
