// Placeholder until the export dialog lands.
export interface BoardExportDialogProps { open: boolean; onOpenChange: (open: boolean) => void; boardId: string }

export function BoardExportDialog(props: BoardExportDialogProps) {
  return props.open ? <div data-board={props.boardId} /> : null;
}
