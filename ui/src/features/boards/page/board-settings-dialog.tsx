// The settings of the current board: the "Général" tab (title, description, deletion) and the
// "Colonnes" tab (add, edit, delete columns). The column dialog and the confirmations sit beside
// the settings dialog, not inside it, so Escape in them leaves the settings open.
import { useState } from "react";
import { toast } from "sonner";
import { ConfirmDialog } from "../../../components/ui/confirm-dialog";
import { Dialog } from "../../../components/ui/dialog";
import { Tabs } from "../../../components/ui/tabs";
import type { Board, BoardColumn } from "../../../stores/record-types";
import { useTaskStore } from "../../tasks/use-task-store";
import { boardTasks, tasksInColumn } from "../board-rules";
import { useBoardStore, useColumnStore, useColumnsForBoard } from "../use-board-store";
import { BoardColumnList } from "./board-column-list";
import { BoardGeneralSettings } from "./board-general-settings";
import { ColumnDialog } from "./column-dialog";

// The question on screen: deleting the board, or a column that still holds tasks.
type Question = { kind: "board" } | { kind: "column"; column: BoardColumn; taskCount: number };

export interface BoardSettingsDialogProps { open: boolean; onOpenChange: (open: boolean) => void; board: Board }

export function BoardSettingsDialog({ open, onOpenChange, board }: BoardSettingsDialogProps) {
  const columns = useColumnsForBoard(board.id);
  // The column dialog's target: null for a new column; undefined while it is closed.
  const [columnTarget, setColumnTarget] = useState<BoardColumn | null | undefined>(undefined);
  const [question, setQuestion] = useState<Question | null>(null);

  async function deleteColumn(column: BoardColumn) {
    try {
      await useColumnStore.getState().deleteColumn(column.id);
      toast.success("Colonne supprimée");
    } catch {
      toast.error("Erreur lors de la suppression");
    }
  }

  // A column with tasks in it is only deleted once confirmed; an empty one at once.
  function askDeleteColumn(column: BoardColumn) {
    const taskCount = tasksInColumn(boardTasks(useTaskStore.getState().tasks, board), column).length;
    if (taskCount === 0) void deleteColumn(column);
    else setQuestion({ kind: "column", column, taskCount });
  }

  async function deleteBoard() {
    try {
      await useBoardStore.getState().deleteBoard(board.id);
      onOpenChange(false);
      toast.success("Board supprimé");
    } catch {
      toast.error("Erreur lors de la suppression");
    }
  }

  function confirm() {
    if (!question) return;
    setQuestion(null);
    if (question.kind === "board") void deleteBoard();
    else void deleteColumn(question.column);
  }

  return (
    <>
      <Dialog open={open} onClose={() => onOpenChange(false)} wide title="Paramètres du board"
        description="Gérez les paramètres et les colonnes de votre board Kanban">
        <Tabs label="Paramètres du board" items={[
          { id: "general", label: "Général", content: <BoardGeneralSettings board={board} onAskDelete={() => setQuestion({ kind: "board" })} /> },
          {
            id: "columns", label: `Colonnes (${columns.length})`,
            content: <BoardColumnList columns={columns} onAdd={() => setColumnTarget(null)} onEdit={setColumnTarget} onDelete={askDeleteColumn} />,
          },
        ]} />
      </Dialog>
      <ColumnDialog open={columnTarget !== undefined} onOpenChange={(isOpen) => !isOpen && setColumnTarget(undefined)}
        boardId={board.id} column={columnTarget} />
      <ConfirmDialog open={question !== null} danger confirmLabel="Supprimer" onConfirm={confirm} onCancel={() => setQuestion(null)}
        {...questionText(question)} />
    </>
  );
}

function questionText(question: Question | null): { title: string; message: string } {
  if (question?.kind === "column") {
    return {
      title: "Supprimer la colonne ?",
      message: `Cette colonne contient ${question.taskCount} tâche(s). Elles resteront sur le board sans colonne.`,
    };
  }
  return {
    title: "Êtes-vous sûr ?",
    message: "Cette action est irréversible. Le board et toutes ses colonnes seront supprimés. Les tâches ne seront pas supprimées mais perdront leur lien avec ce board.",
  };
}
