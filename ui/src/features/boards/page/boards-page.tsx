// "/kanban": the user's boards. A selector picks the board shown (the default one, else the
// first, when none is chosen or the chosen one is gone); the header creates a board from a
// template and opens the current board's settings and export. Under it, the board itself or its
// flow metrics. Without any board, an invitation to create the first one.
import { useEffect, useRef, useState } from "react";
import { Download, Plus, Settings, SquareKanban } from "lucide-react";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import { Tabs } from "../../../components/ui/tabs";
import type { Board } from "../../../stores/record-types";
import { useSessionStore } from "../../auth/use-session-store";
import { useTaskStore } from "../../tasks/use-task-store";
import { BoardExportDialog } from "../export/board-export-dialog";
import { KanbanBoard } from "../kanban/kanban-board";
import { setCurrentBoard, useBoardStore, useColumnStore, useCurrentBoard } from "../use-board-store";
import { boardToShow } from "./board-choice";
import { BoardMetricsPanel } from "./board-metrics-panel";
import { BoardSettingsDialog } from "./board-settings-dialog";
import { BoardTemplateDialog } from "./board-template-dialog";

// A dialog of the current board, remembered with the board it was opened for.
type BoardDialog = { kind: "settings" | "export"; boardId: string };

const selectClass =
  "min-w-0 max-w-full sm:max-w-64 rounded-md border border-slate-300 bg-white px-2 py-2 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 " +
  "dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100";

function logFailure(what: string) {
  return (error: unknown) => console.error(`[Boards] Error fetching ${what}:`, error);
}

export function BoardsPage() {
  const boards = useBoardStore((state) => state.boards);
  const loading = useBoardStore((state) => state.loading);
  const currentBoardId = useCurrentBoard((state) => state.currentBoardId);
  const refreshTick = useSessionStore((state) => state.refreshTick);
  const [creating, setCreating] = useState(false);
  const [boardDialog, setBoardDialog] = useState<BoardDialog | null>(null);
  const board = boards.find((candidate) => candidate.id === currentBoardId);

  useEffect(() => {
    useBoardStore.getState().fetchBoards().catch(logFailure("boards"));
    useTaskStore.getState().fetchTasks().catch(logFailure("tasks"));
    const shown = useCurrentBoard.getState().currentBoardId;
    if (shown) useColumnStore.getState().fetchColumns(shown).catch(logFailure("columns"));
  }, [refreshTick]);

  useBoardChoice(boards, currentBoardId);

  const templateDialog = <BoardTemplateDialog open={creating} onOpenChange={setCreating} />;
  if (boards.length === 0 && !loading) {
    return (
      <>
        <NoBoards onCreate={() => setCreating(true)} />
        {templateDialog}
      </>
    );
  }

  const open = (kind: BoardDialog["kind"]) => {
    if (board) setBoardDialog({ kind, boardId: board.id });
  };
  const isOpen = (kind: BoardDialog["kind"]) => !!board && boardDialog?.kind === kind && boardDialog.boardId === board.id;
  const closeWhenFalse = (stillOpen: boolean) => {
    if (!stillOpen) setBoardDialog(null);
  };
  return (
    <>
      <header className="flex flex-wrap items-center justify-between gap-4">
        <div>
          <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Kanban Board</h1>
          <p className="text-slate-600 dark:text-slate-400">Visualisez et gérez votre flux de travail</p>
        </div>
        <div className="flex min-w-0 flex-wrap items-center gap-2">
          <BoardSelector boards={boards} current={board} />
          <Button variant="secondary" onClick={() => setCreating(true)}>
            <Plus aria-hidden className="h-4 w-4" />
            Nouveau board
          </Button>
          {board && (
            <>
              <Button variant="secondary" onClick={() => open("settings")}>
                <Settings aria-hidden className="h-4 w-4" />
                Paramètres
              </Button>
              <Button variant="secondary" onClick={() => open("export")}>
                <Download aria-hidden className="h-4 w-4" />
                Export
              </Button>
            </>
          )}
        </div>
      </header>
      {board ? (
        <>
          <BoardSummary board={board} />
          <div className="mt-4">
            <Tabs label="Vue du board" items={[
              { id: "board", label: "Board", content: <div id="kanban-board-export"><KanbanBoard key={board.id} boardId={board.id} /></div> },
              { id: "metrics", label: "Métriques", content: <BoardMetricsPanel boardId={board.id} /> },
            ]} />
          </div>
          <BoardSettingsDialog open={isOpen("settings")} onOpenChange={closeWhenFalse} board={board} />
          <BoardExportDialog open={isOpen("export")} onOpenChange={closeWhenFalse} boardId={board.id} />
        </>
      ) : (
        <p className="mt-12 text-center text-slate-600 dark:text-slate-400">Sélectionnez un board</p>
      )}
      {templateDialog}
    </>
  );
}

// Keeps a board current: the default (else the first) when none is, or when the current one
// has left the list; a board just created and not listed yet stays current.
function useBoardChoice(boards: Board[], currentBoardId: string | null) {
  const previousIds = useRef<ReadonlySet<string>>(new Set());
  useEffect(() => {
    const next = boardToShow(boards, currentBoardId, previousIds.current);
    previousIds.current = new Set(boards.map((board) => board.id));
    if (next !== currentBoardId) setCurrentBoard(next);
  }, [boards, currentBoardId]);
}

function BoardSelector({ boards, current }: { boards: Board[]; current: Board | undefined }) {
  return (
    <div className="flex min-w-0 items-center gap-2">
      <span aria-hidden className="h-3 w-3 shrink-0 rounded-full border border-slate-300 dark:border-slate-600"
        style={{ backgroundColor: current?.color ?? "transparent" }} />
      <select aria-label="Sélectionner un board" value={current?.id ?? ""} className={selectClass}
        onChange={(event) => setCurrentBoard(event.target.value || null)}>
        {!current && <option value="" disabled>Sélectionner un board</option>}
        {boards.map((board) => <option key={board.id} value={board.id}>{board.title}</option>)}
      </select>
    </div>
  );
}

function BoardSummary({ board }: { board: Board }) {
  return (
    <div className="mt-4 flex flex-wrap items-center gap-2 text-sm text-slate-600 dark:text-slate-400">
      <span aria-hidden className="h-3 w-3 shrink-0 rounded-full" style={{ backgroundColor: board.color }} />
      <span className="min-w-0">{board.description || "Aucune description"}</span>
      {board.template_type && <Badge tone="blue">{board.template_type}</Badge>}
    </div>
  );
}

function NoBoards({ onCreate }: { onCreate: () => void }) {
  return (
    <div className="mx-auto mt-16 flex max-w-md flex-col items-center gap-3 text-center">
      <SquareKanban aria-hidden className="h-12 w-12 text-slate-400 dark:text-slate-500" />
      <h1 className="text-xl font-semibold text-slate-900 dark:text-slate-100">Aucun board Kanban</h1>
      <p className="text-slate-600 dark:text-slate-400">Créez votre premier board pour organiser vos tâches visuellement</p>
      <Button onClick={onCreate}>
        <Plus aria-hidden className="h-4 w-4" />
        Créer un board
      </Button>
    </div>
  );
}
