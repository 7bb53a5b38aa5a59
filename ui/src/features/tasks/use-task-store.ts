// useTaskStore: the page's mirror of the core's task store, made by createMirroredStore.
// Actions call the core (which applies the task rules: completion time, parents completed by
// their sub-tasks, soft deletion); the list follows the core's "tasks.changed" patches.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { ListPatch, Task } from "../../stores/record-types";

export interface TasksState {
  tasks: Task[];
  loading: boolean;
  error: string | null;
}

export interface TaskActions {
  fetchTasks(): Promise<void>;
  // The new task's id.
  addTask(task: Partial<Task>, folderId?: string | null): Promise<string>;
  updateTask(id: string, changes: Partial<Task>): Promise<void>;
  deleteTask(id: string): Promise<void>;
  // New board positions {id: position} for several tasks in one write (a renumbered column).
  setBoardPositions(positions: Record<string, number>): Promise<void>;
  // Shows the changes in the list only (a card being dragged); nothing is stored.
  moveTaskOptimistic(id: string, changes: Partial<Task>): Promise<void>;
  checkAndCompleteParentTask(parentId: string): Promise<void>;
  syncTasks(): Promise<void>;
}

const empty: TasksState = { tasks: [], loading: false, error: null };

const taskStore = createMirroredStore<TasksState, ListPatch<Task>, TaskActions>({
  name: "[Tasks]",
  initial: empty,
  stateMethod: "tasks.getState",
  event: "tasks.changed",
  applyPatch: (state, patch) => applyListPatch<Task, TasksState>(state, patch, "tasks"),
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot }),
  actions: (call) => ({
    fetchTasks: async () => { await call("tasks.fetchTasks"); },
    addTask: (task, folderId) => call("tasks.addTask", { task, folderId: folderId ?? undefined }),
    updateTask: async (id, changes) => { await call("tasks.updateTask", { id, changes }); },
    deleteTask: async (id) => { await call("tasks.deleteTask", { id }); },
    setBoardPositions: async (positions) => { await call("tasks.setBoardPositions", { positions }); },
    moveTaskOptimistic: async (id, changes) => { await call("tasks.moveTaskOptimistic", { id, changes }); },
    checkAndCompleteParentTask: async (parentId) => { await call("tasks.checkAndCompleteParentTask", { parentId }); },
    syncTasks: async () => { await call("tasks.syncTasks"); },
  }),
});

export const useTaskStore = taskStore.use;
// Settles once the task list holds the core's first snapshot.
export const taskListReady = taskStore.ready;
