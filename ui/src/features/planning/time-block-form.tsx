// TimeBlockForm: the dialog that creates or edits a time block (placeholder until it is built).
import type { TimeBlock } from "../../stores/record-types";

export interface TimeBlockFormProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  block?: TimeBlock | null;
  defaultStartTime?: Date | null;
  defaultEndTime?: Date | null;
  defaultTaskId?: string | null;
  onSuccess?: () => void;
}

export function TimeBlockForm(props: TimeBlockFormProps) {
  void props;
  return null;
}
