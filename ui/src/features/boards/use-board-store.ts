// useBoardStore: the page's mirror of the core's board store (boards) and column store (every
// column of the user's boards), made by createMirroredStore, plus the board on screen
// (`currentBoardId`, page state only). Actions call the core, which writes locally first and
// sends when online; the lists follow the "boards.changed" and "columns.changed" patches.
import { create } from "zustand";
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { Board, BoardColumn, BoardMetrics, BoardTemplateType, ListPatch } from "../../stores/record-types";
import type { Args } from "../../bridge/methods";
import { columnsForBoard, doneColumnOf } from "./board-rules";

export interface BoardsState { boards: Board[]; loading: boolean; error: string | null }
export interface ColumnsState { columns: BoardColumn[]; loading: boolean; error: string | null }

export interface BoardActions {
  fetchBoards(): Promise<void>;
  createBoard(board: Args<"boards.createBoard">["board"]): Promise<Board>;
  // The new board with the template's columns; an empty title gives the template's own.
  createFromTemplate(templateType: BoardTemplateType, title?: string): Promise<Board>;
  updateBoard(id: string, changes: Partial<Board>): Promise<void>;
  // Deletes the board and its columns; its tasks lose their place on it (they are kept).
  deleteBoard(id: string): Promise<void>;
  getBoardMetrics(boardId: string): Promise<BoardMetrics>;
  syncBoards(): Promise<void>;
}

export interface ColumnActions {
  fetchColumns(boardId?: string): Promise<void>;
  createColumn(column: Args<"columns.createColumn">["column"]): Promise<BoardColumn>;
  updateColumn(id: string, changes: Partial<BoardColumn>): Promise<void>;
  // Deletes the column; the tasks placed in it lose their column (they stay on the board).
  deleteColumn(id: string): Promise<void>;
  reorderColumns(boardId: string, columnIds: string[]): Promise<void>;
  syncColumns(): Promise<void>;
}

const noBoards: BoardsState = { boards: [], loading: false, error: null };
const noColumns: ColumnsState = { columns: [], loading: false, error: null };

const boardStore = createMirroredStore<BoardsState, ListPatch<Board>, BoardActions>({
  name: "[Boards]",
  initial: noBoards,
  stateMethod: "boards.getState",
  event: "boards.changed",
  applyPatch: (state, patch) => applyListPatch<Board, BoardsState>(state, patch, "boards"),
  fromSnapshot: (snapshot) => ({ ...noBoards, ...snapshot }),
  actions: (call) => ({
    fetchBoards: async () => { await call("boards.fetchBoards"); },
    createBoard: (board) => call("boards.createBoard", { board }),
    createFromTemplate: (templateType, title) => call("boards.createFromTemplate", { templateType, title: title || undefined }),
    updateBoard: async (id, changes) => { await call("boards.updateBoard", { id, changes }); },
    deleteBoard: async (id) => {
      await call("boards.deleteBoard", { id });
      if (useCurrentBoard.getState().currentBoardId === id) useCurrentBoard.setState({ currentBoardId: null });
    },
    getBoardMetrics: (boardId) => call("boards.getBoardMetrics", { boardId }),
    syncBoards: async () => { await call("boards.syncBoards"); },
  }),
});

const columnStore = createMirroredStore<ColumnsState, ListPatch<BoardColumn>, ColumnActions>({
  name: "[Columns]",
  initial: noColumns,
  stateMethod: "columns.getState",
  event: "columns.changed",
  applyPatch: (state, patch) => applyListPatch<BoardColumn, ColumnsState>(state, patch, "columns"),
  fromSnapshot: (snapshot) => ({ ...noColumns, ...snapshot }),
  actions: (call) => ({
    fetchColumns: async (boardId) => { await call("columns.fetchColumns", { boardId }); },
    createColumn: (column) => call("columns.createColumn", { column }),
    updateColumn: async (id, changes) => { await call("columns.updateColumn", { id, changes }); },
    deleteColumn: async (id) => { await call("columns.deleteColumn", { id }); },
    reorderColumns: async (boardId, columnIds) => { await call("columns.reorderColumns", { boardId, columnIds }); },
    syncColumns: async () => { await call("columns.syncColumns"); },
  }),
});

// The board on screen (page state; not stored).
const useCurrentBoard = create<{ currentBoardId: string | null }>(() => ({ currentBoardId: null }));

export const useBoardStore = boardStore.use;
export const useColumnStore = columnStore.use;
export { useCurrentBoard };

// Makes a board current (null: none) and loads the columns.
export function setCurrentBoard(boardId: string | null): void {
  useCurrentBoard.setState({ currentBoardId: boardId });
  if (boardId) void useColumnStore.getState().fetchColumns(boardId).catch(() => undefined);
}

export function getBoard(boardId: string): Board | undefined {
  return useBoardStore.getState().boards.find((board) => board.id === boardId);
}

// The first board marked default, or undefined.
export function getDefaultBoard(): Board | undefined {
  return useBoardStore.getState().boards.find((board) => board.is_default);
}

// Hook: the board's columns (not deleted) left to right; re-renders when they change.
export function useColumnsForBoard(boardId: string | null | undefined): BoardColumn[] {
  const columns = useColumnStore((state) => state.columns);
  return boardId ? columnsForBoard(columns, boardId) : [];
}

export function getColumnsForBoard(boardId: string): BoardColumn[] {
  return columnsForBoard(useColumnStore.getState().columns, boardId);
}

export function getDoneColumn(boardId: string): BoardColumn | undefined {
  return doneColumnOf(useColumnStore.getState().columns, boardId);
}
