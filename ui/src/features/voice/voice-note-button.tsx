// The note editor's "Note vocale" button: opens the recorder for the saved note and, once a
// recording is transcribed, appends the transcription to the note as blocks under its heading.
import { Mic } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Button } from "../../components/ui/button";
import { appendMarkdownToNote } from "../editor/append-markdown";
import { VoiceNoteDialog } from "./voice-note-dialog";
import { transcriptionMarkdown } from "./voice-rules";

export function VoiceNoteButton({ noteId }: { noteId: string }) {
  const [open, setOpen] = useState(false);

  async function recordingComplete(_voiceNoteId: string, transcription: string) {
    setOpen(false);
    const markdown = transcriptionMarkdown(transcription);
    if (!markdown) return;
    try {
      await appendMarkdownToNote(noteId, markdown);
      toast.success("Note vocale ajoutée", { description: "La transcription a été ajoutée à votre note" });
    } catch (error) {
      toast.error("Erreur lors de l'ajout de la transcription", { description: errorMessage(error) });
    }
  }

  return (
    <>
      <Button variant="ghost" title="Note vocale" onClick={() => setOpen(true)}>
        <Mic aria-hidden className="h-4 w-4" />
      </Button>
      <VoiceNoteDialog noteId={noteId} open={open} onClose={() => setOpen(false)}
        onRecordingComplete={(id, transcription) => void recordingComplete(id, transcription)} />
    </>
  );
}
