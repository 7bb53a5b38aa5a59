// TaskTimeBlocks: the time blocks planned for one task, as a task card lists them: a dot in the
// block's colour, its start ("09 mars, 14:00") and its end ("15:00"). Nothing without blocks.
import { format, isValid } from "date-fns";
import { fr } from "date-fns/locale";
import { useId } from "react";
import type { TimeBlock } from "../../stores/record-types";
import { kDefaultBlockColor } from "./time-block-form-rules";
import { blocksOfTask } from "./time-blocks-by-task";
import { useTimeBlockStore } from "./use-time-block-store";

const formatted = (text: string, pattern: string) => {
  const date = new Date(text);
  return isValid(date) ? format(date, pattern, { locale: fr }) : "";
};

export function TaskTimeBlocks({ taskId }: { taskId: string }) {
  const blocks = useTimeBlockStore((state) => blocksOfTask(state.timeblocks, taskId));
  const headingId = useId();
  if (blocks.length === 0) return null;
  return (
    <section aria-labelledby={headingId} className="flex flex-col gap-1">
      <h4 id={headingId} className="text-xs font-semibold text-slate-700 dark:text-slate-300">Blocs de temps planifiés</h4>
      <ul className="flex flex-col gap-0.5">
        {blocks.map((block) => <BlockLine key={block.id} block={block} />)}
      </ul>
    </section>
  );
}

function BlockLine({ block }: { block: TimeBlock }) {
  return (
    <li className="flex items-center gap-2 text-xs text-slate-600 dark:text-slate-400">
      <span aria-hidden className="h-2 w-2 shrink-0 rounded-full" style={{ backgroundColor: block.color || kDefaultBlockColor }} />
      <span>{formatted(block.start_time, "dd MMM, HH:mm") + " - " + formatted(block.end_time, "HH:mm")}</span>
    </li>
  );
}
