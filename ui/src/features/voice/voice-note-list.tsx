// The recordings made for one note, newest first: title, duration, whether the transcription
// is done, and for each a player (the audio is read with the owner's session and played from
// a temporary blob address, given back when done) and a delete with a confirmation.
import { Play, Trash2 } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";
import { toast } from "sonner";
import { errorMessage } from "../../bridge";
import { Badge } from "../../components/ui/badge";
import { Button } from "../../components/ui/button";
import { ConfirmDialog } from "../../components/ui/confirm-dialog";
import type { VoiceNote } from "../../stores/record-types";
import { base64ToBytes } from "../collab/binary-text";
import { useVoiceNoteStore } from "./use-voice-note-store";
import { formatElapsed } from "./voice-rules";

interface Playback {
  id: string;
  url: string;
}

export function VoiceNoteList({ noteId }: { noteId: string }) {
  const voiceNotes = useVoiceNoteStore((state) => state.voiceNotes);
  const recordings = useMemo(() => voiceNotes
    .filter((voiceNote) => voiceNote.note_id === noteId)
    .sort((a, b) => (b.created_at ?? "").localeCompare(a.created_at ?? "")), [voiceNotes, noteId]);
  const [playback, setPlayback] = useState<Playback | null>(null);
  const [deleting, setDeleting] = useState<VoiceNote | null>(null);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  useEffect(() => (playback ? () => URL.revokeObjectURL(playback.url) : undefined), [playback]);

  async function play(voiceNote: VoiceNote) {
    try {
      const { mimeType, audio } = await useVoiceNoteStore.getState().readAudio(voiceNote.id);
      if (!mounted.current) return;
      const bytes = base64ToBytes(audio) as Uint8Array<ArrayBuffer>;
      setPlayback({ id: voiceNote.id, url: URL.createObjectURL(new Blob([bytes], { type: mimeType })) });
    } catch (error) {
      toast.error("Impossible de lire l'enregistrement", { description: errorMessage(error) });
    }
  }

  async function confirmDelete() {
    const voiceNote = deleting;
    setDeleting(null);
    if (!voiceNote) return;
    try {
      await useVoiceNoteStore.getState().deleteVoiceNote(voiceNote.id);
      if (playback?.id === voiceNote.id) setPlayback(null);
      toast.success("Enregistrement supprimé");
    } catch (error) {
      toast.error("Erreur lors de la suppression", { description: errorMessage(error) });
    }
  }

  if (recordings.length === 0) {
    return <p className="text-sm text-slate-500 dark:text-slate-400">Aucun enregistrement pour cette note.</p>;
  }
  return (
    <>
      <ul aria-label="Enregistrements de la note" className="flex flex-col divide-y divide-slate-200 dark:divide-slate-700">
        {recordings.map((voiceNote) => (
          <li key={voiceNote.id} aria-label={voiceNote.title} className="flex flex-col gap-2 py-2">
            <div className="flex flex-wrap items-center gap-2">
              <div className="flex min-w-0 flex-1 flex-col">
                <span className="truncate text-sm font-medium text-slate-900 dark:text-slate-100">{voiceNote.title}</span>
                <span className="text-xs text-slate-500 dark:text-slate-400">{formatElapsed(Math.round(voiceNote.duration ?? 0))}</span>
              </div>
              {voiceNote.status === "completed"
                ? <Badge tone="green">Transcrite</Badge>
                : <Badge tone="yellow">Non transcrite</Badge>}
              <Button variant="ghost" title="Écouter" onClick={() => void play(voiceNote)}>
                <Play aria-hidden className="h-4 w-4" />
              </Button>
              <Button variant="ghostDanger" title="Supprimer" onClick={() => setDeleting(voiceNote)}>
                <Trash2 aria-hidden className="h-4 w-4" />
              </Button>
            </div>
            {voiceNote.transcription && (
              <p className="line-clamp-2 text-xs text-slate-600 dark:text-slate-400">{voiceNote.transcription}</p>
            )}
            {playback?.id === voiceNote.id && (
              <audio controls autoPlay src={playback.url} aria-label={"Lecture de " + voiceNote.title} className="w-full" />
            )}
          </li>
        ))}
      </ul>
      <ConfirmDialog open={deleting !== null} danger title="Supprimer l'enregistrement ?" confirmLabel="Supprimer"
        message="L'enregistrement et sa transcription seront supprimés définitivement."
        onConfirm={() => void confirmDelete()} onCancel={() => setDeleting(null)} />
    </>
  );
}
