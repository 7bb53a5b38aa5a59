// The task form and the pieces other views reuse: the date picker, the recurrence dialog and
// descriptions, the repository link preview.
export { TaskForm, type TaskFormProps } from "./task-form";
export { DateTimePicker, type DateTimePickerProps } from "./date-time-picker";
export { RecurrenceDialog, type RecurrenceDialogProps } from "./recurrence-dialog";
export { GitHubLinkPreview } from "./git-link-preview";
export {
  describeRecurrence, generateRecurrenceInstances, patternToRRule, rRuleToPattern, useNextOccurrences, useRecurrenceDescription,
} from "./recurrence";
