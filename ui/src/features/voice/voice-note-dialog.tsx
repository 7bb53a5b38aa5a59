// The dialog "Enregistrer une note vocale": the recording language (remembered between
// recordings), the recorder for the note and the note's earlier recordings. Closing it ends
// any recording in progress and gives the microphone back.
import { useEffect, useState } from "react";
import { Dialog } from "../../components/ui/dialog";
import { readRecordingLanguage, recordingLanguages, storeRecordingLanguage, type RecordingLanguage } from "./recording-language";
import { useVoiceNoteStore } from "./use-voice-note-store";
import { VoiceNoteList } from "./voice-note-list";
import { VoiceRecorder, type VoiceRecorderProps } from "./voice-recorder";

export interface VoiceNoteDialogProps {
  noteId: string;
  open: boolean;
  onClose: () => void;
  onRecordingComplete: VoiceRecorderProps["onRecordingComplete"];
}

export function VoiceNoteDialog({ noteId, open, onClose, onRecordingComplete }: VoiceNoteDialogProps) {
  const [language, setLanguage] = useState<RecordingLanguage>(() => readRecordingLanguage(localStorage));

  useEffect(() => {
    if (!open) return;
    useVoiceNoteStore.getState().fetchVoiceNotes()
      .catch((error) => console.error("[VoiceNotes] Error fetching voice notes:", error));
  }, [open]);

  function chooseLanguage(value: string) {
    const chosen: RecordingLanguage = value === "en" ? "en" : "fr";
    setLanguage(chosen);
    storeRecordingLanguage(localStorage, chosen);
  }

  return (
    <Dialog open={open} title="Enregistrer une note vocale" onClose={onClose} wide>
      <div className="flex flex-col gap-5">
        <label className="flex flex-wrap items-center gap-2 text-sm text-slate-700 dark:text-slate-300">
          Langue de l'enregistrement
          <select value={language} onChange={(event) => chooseLanguage(event.target.value)}
            className="rounded-md border border-slate-300 bg-white px-2 py-1.5 text-sm text-slate-900 focus-visible:outline-2 focus-visible:outline-blue-600 dark:border-slate-600 dark:bg-slate-900 dark:text-slate-100">
            {recordingLanguages.map(([value, label]) => <option key={value} value={value}>{label}</option>)}
          </select>
        </label>
        <VoiceRecorder noteId={noteId} language={language} onRecordingComplete={onRecordingComplete} onCancel={onClose} />
        <section aria-labelledby="voice-note-recordings" className="flex flex-col gap-2">
          <h3 id="voice-note-recordings" className="text-sm font-semibold text-slate-900 dark:text-slate-100">Enregistrements</h3>
          <VoiceNoteList noteId={noteId} />
        </section>
      </div>
    </Dialog>
  );
}
