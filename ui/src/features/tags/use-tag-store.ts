// useTagStore: the page's mirror of the core's tag store (tags and the maps noteTags and
// taskTags), made by createMirroredStore. Lookups read the mirror and skip soft-deleted tags,
// which a snapshot may hold; changes go to the core.
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { LinkMap, ListPatch, Tag } from "../../stores/record-types";
import { favoriteTags, liveTags, popularTags, searchTags, tagByName } from "./tag-rules";

export interface TagsState {
  tags: Tag[];
  noteTags: LinkMap;
  taskTags: LinkMap;
  loading: boolean;
  error: string | null;
}

export interface TagActions {
  fetchTags(): Promise<void>;
  addTag(input: { name: string; description?: string | null; color?: string; icon?: string | null; is_favorite?: boolean }): Promise<string>;
  updateTag(id: string, changes: Partial<Tag>): Promise<void>;
  deleteTag(id: string): Promise<void>;
  toggleFavorite(id: string): Promise<void>;
  addNoteTag(noteId: string, tagId: string): Promise<void>;
  addTaskTag(taskId: string, tagId: string): Promise<void>;
  removeNoteTag(noteId: string, tagId: string): Promise<void>;
  removeTaskTag(taskId: string, tagId: string): Promise<void>;
  setNoteTags(noteId: string, tagIds: string[]): Promise<void>;
  setTaskTags(taskId: string, tagIds: string[]): Promise<void>;
  getOrCreateTag(name: string, color?: string): Promise<string>;
  getNoteTags(noteId: string): string[];
  getTaskTags(taskId: string): string[];
  getTagById(id: string): Tag | undefined;
  getTagByName(name: string): Tag | undefined;
  getFavoriteTags(): Tag[];
  getPopularTags(limit?: number): Tag[];
  searchTags(text: string): Tag[];
}

const empty: TagsState = { tags: [], noteTags: {}, taskTags: {}, loading: false, error: null };
const mapKeys = ["noteTags", "taskTags"] as const;

const tagStore = createMirroredStore<TagsState, ListPatch<Tag>, TagActions>({
  name: "[Tags]",
  initial: empty,
  stateMethod: "tags.getState",
  event: "tags.changed",
  applyPatch: (state, patch) => applyListPatch<Tag, TagsState>(state, patch, "tags", mapKeys),
  fromSnapshot: (snapshot) => ({ ...empty, ...snapshot }),
  actions: (call, get) => ({
    fetchTags: async () => { await call("tags.fetchTags"); },
    addTag: (tag) => call("tags.addTag", { tag }),
    updateTag: async (id, changes) => { await call("tags.updateTag", { id, changes }); },
    deleteTag: async (id) => { await call("tags.deleteTag", { id }); },
    toggleFavorite: async (id) => { await call("tags.toggleFavorite", { id }); },
    addNoteTag: async (noteId, tagId) => { await call("tags.addNoteTag", { noteId, tagId }); },
    addTaskTag: async (taskId, tagId) => { await call("tags.addTaskTag", { taskId, tagId }); },
    removeNoteTag: async (noteId, tagId) => { await call("tags.removeNoteTag", { noteId, tagId }); },
    removeTaskTag: async (taskId, tagId) => { await call("tags.removeTaskTag", { taskId, tagId }); },
    setNoteTags: async (noteId, tagIds) => { await call("tags.setNoteTags", { noteId, tagIds }); },
    setTaskTags: async (taskId, tagIds) => { await call("tags.setTaskTags", { taskId, tagIds }); },
    getOrCreateTag: (name, color) => call("tags.getOrCreateTag", { name, color }),
    getNoteTags: (noteId) => get().noteTags[noteId] ?? [],
    getTaskTags: (taskId) => get().taskTags[taskId] ?? [],
    getTagById: (id) => liveTags(get().tags).find((tag) => tag.id === id),
    getTagByName: (name) => tagByName(get().tags, name),
    getFavoriteTags: () => favoriteTags(get().tags),
    getPopularTags: (limit) => popularTags(get().tags, limit),
    searchTags: (text) => searchTags(get().tags, text),
  }),
});

export const useTagStore = tagStore.use;
