// Every mirrored store of the page, imported once so that connectMirroredStores() starts them
// all. A new store adds one line here.
import "../features/notes/use-note-store";
import "../features/folders/use-folder-store";
import "../features/tags/use-tag-store";
import "../features/tasks/use-task-store";
import "../features/reminders/use-reminder-store";
import "../features/boards/use-board-store";
import "../features/planning/use-time-block-store";
import "../features/sync/use-sync-store";
import "../features/sharing/use-collaboration-store";
import "../features/notifications/use-notification-store";
import "../features/templates/use-template-store";
import "../features/voice/use-voice-note-store";

export { connectMirroredStores } from "./mirrored-store";
