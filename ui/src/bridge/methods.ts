// Every core method the UI calls, in one map (name used in code -> wire name). A core test
// compares the wire names with the core's bridge table, so add a method here before using it.
export const methods = {
  appVersion: "app.version",
  authSignUp: "auth.signUp",
  authSignInWithPassword: "auth.signInWithPassword",
  authSignOut: "auth.signOut",
  authGetUser: "auth.getUser",
  authGetSession: "auth.getSession",
  authResend: "auth.resend",
  notesGetState: "notes.getState",
  notesFetchNotes: "notes.fetchNotes",
  notesAddNote: "notes.addNote",
  notesUpdateNote: "notes.updateNote",
  notesDeleteNote: "notes.deleteNote",
  notesRefreshNote: "notes.refreshNote",
  notesSyncNotes: "notes.syncNotes",
} as const;

export type MethodName = (typeof methods)[keyof typeof methods];

// Events the core emits that the UI listens to.
export const events = {
  authChanged: "auth.changed",
  notesChanged: "notes.changed",
  toast: "toast",
} as const;

export type EventName = (typeof events)[keyof typeof events];
