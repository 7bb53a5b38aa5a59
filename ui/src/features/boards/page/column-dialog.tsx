// Placeholder until the column dialog lands.
import type { BoardColumn } from "../../../stores/record-types";

export interface ColumnDialogProps { open: boolean; onOpenChange: (open: boolean) => void; boardId: string; column?: BoardColumn | null }

export function ColumnDialog(props: ColumnDialogProps) {
  return props.open ? <div data-board={props.boardId} /> : null;
}
