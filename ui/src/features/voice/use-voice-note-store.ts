// useVoiceNoteStore: the page's mirror of the core's voice notes list, made by
// createMirroredStore. Recording a voice note uploads, transcribes and analyses it in the core;
// recordings are read back with the owner's session (never through a public address).
import { applyListPatch } from "../../stores/list-patch";
import { createMirroredStore } from "../../stores/mirrored-store";
import type { ListPatch, VoiceNote } from "../../stores/record-types";
import type { RecordingLanguage } from "./recording-language";

export interface VoiceNotesState {
  voiceNotes: VoiceNote[];
  loading: boolean;
  error: string | null;
}

export interface RecordedVoiceNote {
  voiceNote: VoiceNote;
  transcription: string;
  summary: string | null;
}

export interface VoiceNoteActions {
  fetchVoiceNotes: () => Promise<void>;
  // `audio` is the recording as base64; `duration` its length in seconds.
  recordVoiceNote: (recording: { noteId: string; audio: string; mimeType: string; duration: number; language: RecordingLanguage }) => Promise<RecordedVoiceNote>;
  readAudio: (id: string) => Promise<{ mimeType: string; audio: string }>;
  deleteVoiceNote: (id: string) => Promise<void>;
}

const empty: VoiceNotesState = { voiceNotes: [], loading: false, error: null };
const applyPatch = (state: VoiceNotesState, patch: ListPatch<VoiceNote>) =>
  applyListPatch<VoiceNote, VoiceNotesState>(state, patch, "voiceNotes");

const voiceNoteStore = createMirroredStore<VoiceNotesState, ListPatch<VoiceNote>, VoiceNoteActions>({
  name: "[VoiceNotes]",
  initial: empty,
  stateMethod: "voiceNotes.getState",
  event: "voiceNotes.changed",
  applyPatch,
  fromSnapshot: (snapshot) => applyPatch(empty, {
    upsert: snapshot.voiceNotes ?? [], loading: snapshot.loading ?? false, error: snapshot.error ?? null,
  }),
  actions: (call) => ({
    fetchVoiceNotes: async () => { await call("voiceNotes.fetchVoiceNotes"); },
    recordVoiceNote: (recording) => call("voiceNotes.recordVoiceNote", recording),
    readAudio: (id) => call("voiceNotes.readAudio", { id }),
    deleteVoiceNote: async (id) => {
      await call("voiceNotes.deleteVoiceNote", { id });
      useVoiceNoteStore.getState().applyPatch({ remove: [id] });
    },
  }),
});

export const useVoiceNoteStore = voiceNoteStore.use;
