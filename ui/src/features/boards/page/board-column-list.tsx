// The "Colonnes" tab of the board settings: the button that adds a column, then the board's
// columns left to right with their colour, done mark and WIP limit, each with edit and delete
// buttons. What those do is the settings dialog's.
import { Pencil, Plus, Trash2 } from "lucide-react";
import { Badge } from "../../../components/ui/badge";
import { Button } from "../../../components/ui/button";
import type { BoardColumn } from "../../../stores/record-types";

export interface BoardColumnListProps {
  columns: BoardColumn[];
  onAdd: () => void;
  onEdit: (column: BoardColumn) => void;
  onDelete: (column: BoardColumn) => void;
}

export function BoardColumnList({ columns, onAdd, onEdit, onDelete }: BoardColumnListProps) {
  return (
    <div className="flex flex-col gap-4">
      <div>
        <Button onClick={onAdd}>
          <Plus aria-hidden className="h-4 w-4" />
          Ajouter une colonne
        </Button>
      </div>
      {columns.length === 0 ? (
        <p className="py-6 text-center text-sm text-slate-600 dark:text-slate-400">Aucune colonne. Ajoutez-en une pour commencer.</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {columns.map((column) => (
            <li key={column.id} className="flex items-center gap-3 rounded-md border border-slate-200 px-3 py-2 dark:border-slate-700">
              <span aria-hidden className="h-4 w-4 shrink-0 rounded" style={{ backgroundColor: column.color }} />
              <div className="flex min-w-0 flex-1 flex-wrap items-center gap-2">
                <span className="truncate text-sm font-medium text-slate-900 dark:text-slate-100">{column.title}</span>
                {column.is_done_column && <Badge tone="green">Done</Badge>}
                {!!column.wip_limit && <Badge>WIP Limit: {column.wip_limit}</Badge>}
              </div>
              <Button variant="ghost" className="px-2" title={`Modifier la colonne ${column.title}`} onClick={() => onEdit(column)}>
                <Pencil aria-hidden className="h-4 w-4" />
              </Button>
              <Button variant="ghostDanger" className="px-2" title={`Supprimer la colonne ${column.title}`} onClick={() => onDelete(column)}>
                <Trash2 aria-hidden className="h-4 w-4" />
              </Button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
