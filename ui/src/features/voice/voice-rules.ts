// The recorder's pure rules: how elapsed time reads, the volume level from the analyser's
// frequency magnitudes, the recording format the platform supports, and the waveform line
// drawn from time-domain samples.

// Whole seconds as M:SS, or H:MM:SS from one hour on.
export function formatElapsed(totalSeconds: number): string {
  const seconds = Math.max(0, Math.floor(totalSeconds));
  const hours = Math.floor(seconds / 3600);
  const minutes = Math.floor((seconds % 3600) / 60);
  const rest = String(seconds % 60).padStart(2, "0");
  if (hours > 0) return `${hours}:${String(minutes).padStart(2, "0")}:${rest}`;
  return `${minutes}:${rest}`;
}

// 0 to 100: the mean of the magnitudes (each 0 to 255) as a share of 255, capped at 100.
export function volumeLevel(magnitudes: ArrayLike<number>): number {
  if (magnitudes.length === 0) return 0;
  let sum = 0;
  for (let index = 0; index < magnitudes.length; index++) sum += magnitudes[index];
  return Math.min(100, (sum / magnitudes.length / 255) * 100);
}

export const kRecordingFormats = [
  "audio/webm;codecs=opus", "audio/webm", "audio/mp4", "audio/ogg;codecs=opus", "audio/ogg",
] as const;

// The first listed format the platform's recorder supports, else "audio/webm".
export function chooseRecordingFormat(isSupported: (mimeType: string) => boolean): string {
  return kRecordingFormats.find((format) => isSupported(format)) ?? "audio/webm";
}

// The waveform as points across a width × height area: the samples (0 to 255, 128 = silence)
// spread evenly from the left, each at sample ÷ 128 × half the height, then mid-height on the right.
export function waveformPoints(samples: ArrayLike<number>, width: number, height: number): [number, number][] {
  const step = samples.length > 0 ? width / samples.length : 0;
  const points: [number, number][] = [];
  for (let index = 0; index < samples.length; index++) {
    points.push([index * step, (samples[index] / 128) * (height / 2)]);
  }
  points.push([width, height / 2]);
  return points;
}

// What a finished recording adds to its note: the heading and the transcription after two
// line breaks each; null when the transcription is empty (nothing is added).
export function transcriptionMarkdown(transcription: string): string | null {
  const text = transcription.trim();
  return text ? `\n\n## Transcription de la note vocale\n\n${text}` : null;
}
