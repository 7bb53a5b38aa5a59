// Placeholder until the kanban view lands.
export function KanbanBoard({ boardId }: { boardId: string }) {
  return <div data-board={boardId} />;
}
