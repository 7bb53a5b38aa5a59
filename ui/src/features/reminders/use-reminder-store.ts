// useReminderStore: the page's mirror of the core's reminder store, made by createMirroredStore.
// Actions call the core (which stores, sends and queues the changes); the list follows the
// core's "reminders.changed" patches.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { DueReminder, ListPatch, NotificationChannel, Reminder } from "../../stores/record-types";

export interface RemindersState {
  reminders: Reminder[];
  loading: boolean;
  error: string | null;
}

export interface NewReminder {
  task_id: string;
  reminder_time: string;
  notification_type: NotificationChannel;
  is_sent?: boolean;
  is_dismissed?: boolean;
}

export interface ReminderActions {
  fetchReminders(): Promise<void>;
  // The new reminder's id; fails with "User not authenticated" when nobody is signed in.
  addReminder(reminder: NewReminder): Promise<string>;
  // Fails with "Reminder not found" for an unknown id.
  updateReminder(id: string, changes: Partial<Reminder>): Promise<void>;
  deleteReminder(id: string): Promise<void>;
  dismissReminder(id: string): Promise<void>;
  // The reminders neither sent nor dismissed that fall within the next `hours` (24 by default).
  getUpcomingReminders(hours?: number): Promise<Reminder[]>;
  // The reminders to show now (unsent, undismissed, due within five minutes or past), each
  // with its task; reminders of a missing or deleted task are left out.
  dueReminders(): Promise<DueReminder[]>;
  syncReminders(): Promise<void>;
}

const empty: RemindersState = { reminders: [], loading: false, error: null };

const reminderStore = createMirroredStore<RemindersState, ListPatch<Reminder>, ReminderActions>({
  name: "[Reminders]",
  initial: empty,
  stateMethod: "reminders.getState",
  event: "reminders.changed",
  applyPatch: (state, patch) => applyListPatch<Reminder, RemindersState>(state, patch, "reminders"),
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot }),
  actions: (call) => ({
    fetchReminders: async () => { await call("reminders.fetchReminders"); },
    addReminder: (reminder) => call("reminders.addReminder", { reminder }),
    updateReminder: async (id, changes) => { await call("reminders.updateReminder", { id, changes }); },
    deleteReminder: async (id) => { await call("reminders.deleteReminder", { id }); },
    dismissReminder: async (id) => { await call("reminders.dismissReminder", { id }); },
    getUpcomingReminders: (hours) => call("reminders.getUpcomingReminders", { hours }),
    dueReminders: () => call("reminders.dueReminders"),
    syncReminders: async () => { await call("reminders.syncReminders"); },
  }),
});

export const useReminderStore = reminderStore.use;
