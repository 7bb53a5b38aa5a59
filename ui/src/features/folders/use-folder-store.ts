// useFolderStore: the page's mirror of the core's folder store (folders and the filing maps
// noteFolders and taskFolders), made by createMirroredStore. `folders` may hold soft-deleted
// records; every lookup here skips them.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { Folder, LinkMap, ListPatch } from "../../stores/record-types";
import { childFolders, findFolder, rootFolders } from "./folder-hierarchy";

export interface FoldersState {
  folders: Folder[];
  noteFolders: LinkMap;
  taskFolders: LinkMap;
  loading: boolean;
  error: string | null;
}

export interface FolderActions {
  fetchFolders(): Promise<void>;
  addFolder(input: { name: string; description?: string | null; parent_folder_id?: string | null; color?: string | null; icon?: string | null }): Promise<string>;
  updateFolder(id: string, changes: Partial<Folder>): Promise<void>;
  deleteFolder(id: string): Promise<void>;
  addNoteToFolder(noteId: string, folderId: string): Promise<void>;
  addTaskToFolder(taskId: string, folderId: string): Promise<void>;
  removeNoteFromFolder(noteId: string, folderId: string): Promise<void>;
  removeTaskFromFolder(taskId: string, folderId: string): Promise<void>;
  syncFolders(): Promise<void>;
  getNoteFolders(noteId: string): string[];
  getTaskFolders(taskId: string): string[];
  getRootFolders(): Folder[];
  getChildFolders(folderId: string): Folder[];
  getFolderById(id: string): Folder | undefined;
}

const empty: FoldersState = { folders: [], noteFolders: {}, taskFolders: {}, loading: false, error: null };
const mapKeys = ["noteFolders", "taskFolders"] as const;

const folderStore = createMirroredStore<FoldersState, ListPatch<Folder>, FolderActions>({
  name: "[Folders]",
  initial: empty,
  stateMethod: "folders.getState",
  event: "folders.changed",
  applyPatch: (state, patch) => applyListPatch<Folder, FoldersState>(state, patch, "folders", mapKeys),
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot }),
  actions: (call, get) => ({
    fetchFolders: async () => { await call("folders.fetchFolders"); },
    addFolder: (folder) => call("folders.addFolder", { folder }),
    updateFolder: async (id, changes) => { await call("folders.updateFolder", { id, changes }); },
    deleteFolder: async (id) => { await call("folders.deleteFolder", { id }); },
    addNoteToFolder: async (noteId, folderId) => { await call("folders.addNoteToFolder", { noteId, folderId }); },
    addTaskToFolder: async (taskId, folderId) => { await call("folders.addTaskToFolder", { taskId, folderId }); },
    removeNoteFromFolder: async (noteId, folderId) => { await call("folders.removeNoteFromFolder", { noteId, folderId }); },
    removeTaskFromFolder: async (taskId, folderId) => { await call("folders.removeTaskFromFolder", { taskId, folderId }); },
    syncFolders: async () => { await call("folders.syncFolders"); },
    getNoteFolders: (noteId) => get().noteFolders[noteId] ?? [],
    getTaskFolders: (taskId) => get().taskFolders[taskId] ?? [],
    getRootFolders: () => rootFolders(get().folders),
    getChildFolders: (folderId) => childFolders(get().folders, folderId),
    getFolderById: (id) => findFolder(get().folders, id),
  }),
});

export const useFolderStore = folderStore.use;
