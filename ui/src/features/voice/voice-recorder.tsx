// VoiceRecorder: records speech for one note and hands it to the core, which uploads,
// transcribes and analyses it. Idle → recording ⇄ paused → stopped (the recording can be
// heard) → uploading → transcribing → done, or back to stopped after a failure; "Discard"
// drops the recording. Leaving the recorder releases the microphone and every timer.
import { LoaderCircle, Mic, Pause, Play, Square, Trash2, Upload } from "lucide-react";
import { useCallback, useEffect, useEffectEvent, useRef, useState } from "react";
import { toast } from "sonner";
import { errorMessage, subscribe } from "../../bridge";
import { Button } from "../../components/ui/button";
import { bytesToBase64 } from "../collab/binary-text";
import { AudioCapture } from "./audio-capture";
import type { RecordingLanguage } from "./recording-language";
import { VolumeLevel, WaveformCanvas } from "./recorder-visuals";
import { useVoiceNoteStore } from "./use-voice-note-store";
import { formatElapsed } from "./voice-rules";

export interface VoiceRecorderProps {
  noteId: string;
  language: RecordingLanguage;
  onRecordingComplete: (voiceNoteId: string, transcription: string, summary: string | null) => void;
  onCancel: () => void;
}

type Phase = "idle" | "starting" | "recording" | "paused" | "stopping" | "stopped" | "uploading" | "transcribing";

interface Recording {
  audio: Blob;
  url: string;
}

const kLevelSampleMs = 100;
const kSecondMs = 1000;

export function VoiceRecorder({ noteId, language, onRecordingComplete, onCancel }: VoiceRecorderProps) {
  const [phase, setPhase] = useState<Phase>("idle");
  const [elapsed, setElapsed] = useState(0);
  const [level, setLevel] = useState(0);
  const [recording, setRecording] = useState<Recording | null>(null);
  const capture = useRef<AudioCapture | null>(null);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      capture.current?.release();
      capture.current = null;
    };
  }, []);
  useEffect(() => (recording ? () => URL.revokeObjectURL(recording.url) : undefined), [recording]);
  useRepeat(phase === "recording", kSecondMs, () => setElapsed((seconds) => seconds + 1));
  useRepeat(phase === "recording", kLevelSampleMs, () => setLevel(capture.current?.volumeLevel() ?? 0));
  const readSamples = useCallback(() => capture.current?.waveformSamples() ?? new Uint8Array(), []);

  async function startRecording() {
    // stopRecording reads only refs and setters, so this render's copy stays right.
    const next = new AudioCapture(undefined, (error) => {
      toast.error("Recording error", { description: error.message });
      void stopRecording(false);
    });
    setPhase("starting");
    try {
      await next.start();
    } catch (error) {
      setPhase("idle");
      toast.error("Failed to start recording", { description: errorMessage(error) });
      return;
    }
    if (!mounted.current) return next.release();
    capture.current = next;
    setElapsed(0);
    setLevel(0);
    setPhase("recording");
    toast.success("Recording started", { description: "Speak into your microphone" });
  }

  function pauseOrResume() {
    if (phase === "recording") {
      capture.current?.pause();
      setPhase("paused");
    } else {
      capture.current?.resume();
      setPhase("recording");
    }
  }

  async function stopRecording(announce: boolean) {
    const current = capture.current;
    if (!current) return;
    capture.current = null;
    setPhase("stopping");
    try {
      const audio = await current.stop();
      if (!mounted.current) return;
      setRecording({ audio, url: URL.createObjectURL(audio) });
      setPhase("stopped");
      if (announce) toast.success("Recording complete", { description: "You can now upload and transcribe your voice note" });
    } catch (error) {
      setPhase("idle");
      toast.error("Failed to stop recording", { description: errorMessage(error) });
    }
  }

  async function uploadAndTranscribe() {
    if (!recording) return;
    setPhase("uploading");
    const stopProgress = subscribe("voiceNotes.progress", (progress) => {
      if (progress.noteId === noteId) setPhase(progress.phase);
    });
    try {
      const audio = bytesToBase64(new Uint8Array(await recording.audio.arrayBuffer()));
      const result = await useVoiceNoteStore.getState().recordVoiceNote({
        noteId, audio, mimeType: recording.audio.type, duration: elapsed, language,
      });
      toast.success("Voice note ready", { description: "Transcription and analysis complete" });
      onRecordingComplete(result.voiceNote.id, result.transcription, result.summary);
    } catch (error) {
      setPhase("stopped");
      toast.error("Upload failed", { description: errorMessage(error) });
    } finally {
      stopProgress();
    }
  }

  function discard() {
    setRecording(null);
    setElapsed(0);
    setPhase("idle");
    onCancel();
  }

  const listening = phase === "recording" || phase === "paused";
  const busy = phase === "uploading" || phase === "transcribing";
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col items-center gap-1">
        <span role="timer" aria-label="Durée de l'enregistrement" className="font-mono text-4xl font-semibold tabular-nums text-slate-900 dark:text-slate-100">
          {formatElapsed(elapsed)}
        </span>
        {listening && (
          <span role="status" className="flex items-center gap-2 text-sm text-slate-600 dark:text-slate-400">
            {phase === "recording" && <span aria-hidden className="h-2 w-2 animate-pulse rounded-full bg-red-600" />}
            {phase === "recording" ? "Recording..." : "Paused"}
          </span>
        )}
      </div>
      {listening && (
        <>
          <WaveformCanvas active={phase === "recording"} readSamples={readSamples} />
          <VolumeLevel level={level} />
        </>
      )}
      {recording && !listening && (
        <audio controls src={recording.url} aria-label="Enregistrement" className="w-full" />
      )}
      <div className="flex flex-wrap justify-center gap-2">
        {(phase === "idle" || phase === "starting") && (
          <Button onClick={() => void startRecording()} disabled={phase === "starting"}>
            <Mic aria-hidden className="h-4 w-4" />
            Start Recording
          </Button>
        )}
        {(listening || phase === "stopping") && (
          <>
            <Button variant="secondary" onClick={pauseOrResume} disabled={phase === "stopping"}>
              {phase === "paused" ? <Play aria-hidden className="h-4 w-4" /> : <Pause aria-hidden className="h-4 w-4" />}
              {phase === "paused" ? "Resume" : "Pause"}
            </Button>
            <Button variant="danger" onClick={() => void stopRecording(true)} disabled={phase === "stopping"}>
              <Square aria-hidden className="h-4 w-4" />
              Stop
            </Button>
          </>
        )}
        {(phase === "stopped" || busy) && (
          <>
            <Button onClick={() => void uploadAndTranscribe()} disabled={busy}>
              {busy ? <LoaderCircle aria-hidden className="h-4 w-4 animate-spin" /> : <Upload aria-hidden className="h-4 w-4" />}
              {phase === "uploading" ? "Uploading..." : phase === "transcribing" ? "Transcribing..." : "Upload & Transcribe"}
            </Button>
            <Button variant="ghostDanger" onClick={discard} disabled={busy}>
              <Trash2 aria-hidden className="h-4 w-4" />
              Discard
            </Button>
          </>
        )}
      </div>
    </div>
  );
}

// Calls `tick` every `intervalMs` while `running`; the timer stops with it and on unmount.
function useRepeat(running: boolean, intervalMs: number, tick: () => void): void {
  const onTick = useEffectEvent(tick);
  useEffect(() => {
    if (!running) return;
    const timer = setInterval(() => onTick(), intervalMs);
    return () => clearInterval(timer);
  }, [running, intervalMs]);
}
