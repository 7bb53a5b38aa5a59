// The language the user records in ("fr" or "en"), remembered in the browser's storage between
// recordings. French unless English was chosen.
export type RecordingLanguage = "fr" | "en";

export const kRecordingLanguageKey = "voice_note_language";

export const recordingLanguages: [RecordingLanguage, string][] = [["fr", "Français"], ["en", "English"]];

type KeyValueStorage = Pick<Storage, "getItem" | "setItem">;

export function readRecordingLanguage(storage: KeyValueStorage): RecordingLanguage {
  try {
    return storage.getItem(kRecordingLanguageKey) === "en" ? "en" : "fr";
  } catch {
    return "fr";
  }
}

export function storeRecordingLanguage(storage: KeyValueStorage, language: RecordingLanguage): void {
  try {
    storage.setItem(kRecordingLanguageKey, language);
  } catch (error) {
    console.error("[VoiceRecorder] Error storing the recording language:", error);
  }
}
