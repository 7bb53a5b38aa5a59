// AudioCapture: one recording from the microphone. start opens the microphone (echo
// cancellation, noise suppression, automatic gain), feeds a 2048-point analyser for the level
// and the waveform, and records in the first supported format, handing data every 100 ms;
// stop joins the chunks into one audio object; pause and resume hold the same recording.
// Stopping, a failed start and release() give back the microphone and the analysis.
import { chooseRecordingFormat, volumeLevel } from "./voice-rules";

export type CaptureState = "inactive" | "recording" | "paused";

// What the capture needs from the platform (the browser's by default; fakes in tests).
export interface CaptureDevices {
  openMicrophone: (constraints: MediaStreamConstraints) => Promise<MediaStream>;
  isTypeSupported: (mimeType: string) => boolean;
  createRecorder: (stream: MediaStream, mimeType: string) => MediaRecorder;
  createAudioContext: () => AudioContext;
}

export const browserDevices: CaptureDevices = {
  openMicrophone: (constraints) => {
    if (!navigator.mediaDevices?.getUserMedia) return Promise.reject(new Error("Microphone unavailable in this browser"));
    return navigator.mediaDevices.getUserMedia(constraints);
  },
  isTypeSupported: (mimeType) => typeof MediaRecorder !== "undefined" && MediaRecorder.isTypeSupported(mimeType),
  createRecorder: (stream, mimeType) => new MediaRecorder(stream, { mimeType }),
  createAudioContext: () => new AudioContext(),
};

const kMicrophoneConstraints: MediaStreamConstraints = {
  audio: { echoCancellation: true, noiseSuppression: true, autoGainControl: true },
};
const kAnalyserSize = 2048;
const kChunkMs = 100;

interface Session {
  stream: MediaStream;
  context: AudioContext;
  analyser: AnalyserNode;
  recorder: MediaRecorder;
  chunks: Blob[];
}

export class AudioCapture {
  readonly mimeType: string;
  private session: Session | null = null;

  // `onError` hears a recorder failure during recording.
  constructor(private readonly devices: CaptureDevices = browserDevices, private readonly onError: (error: Error) => void = () => {}) {
    this.mimeType = chooseRecordingFormat(devices.isTypeSupported);
  }

  get state(): CaptureState {
    return this.session?.recorder.state ?? "inactive";
  }

  async start(): Promise<void> {
    if (this.session) throw new Error("A recording is already in progress");
    const stream = await this.devices.openMicrophone(kMicrophoneConstraints);
    let context: AudioContext | null = null;
    try {
      context = this.devices.createAudioContext();
      const analyser = context.createAnalyser();
      analyser.fftSize = kAnalyserSize;
      context.createMediaStreamSource(stream).connect(analyser);
      const recorder = this.devices.createRecorder(stream, this.mimeType);
      const session: Session = { stream, context, analyser, recorder, chunks: [] };
      recorder.ondataavailable = (event) => {
        if (event.data.size > 0) session.chunks.push(event.data);
      };
      recorder.onerror = (event) => this.onError(recorderError(event));
      recorder.start(kChunkMs);
      this.session = session;
    } catch (error) {
      releaseDevices(stream, context);
      throw error;
    }
  }

  pause(): void {
    if (this.session?.recorder.state === "recording") this.session.recorder.pause();
  }

  resume(): void {
    if (this.session?.recorder.state === "paused") this.session.recorder.resume();
  }

  // The whole recording, once the recorder has handed its last data; the devices are released.
  stop(): Promise<Blob> {
    const session = this.session;
    if (!session) return Promise.reject(new Error("No recording in progress"));
    this.session = null;
    return new Promise<Blob>((resolve, reject) => {
      const finish = () => {
        releaseDevices(session.stream, session.context);
        resolve(new Blob(session.chunks, { type: this.mimeType }));
      };
      if (session.recorder.state === "inactive") return finish();
      session.recorder.onstop = finish;
      try {
        session.recorder.stop();
      } catch (error) {
        releaseDevices(session.stream, session.context);
        reject(error instanceof Error ? error : new Error(String(error)));
      }
    });
  }

  // Drops any recording in progress and releases the devices (when the recorder goes away).
  release(): void {
    const session = this.session;
    if (!session) return;
    this.session = null;
    session.recorder.ondataavailable = null;
    session.recorder.onerror = null;
    session.recorder.onstop = null;
    if (session.recorder.state !== "inactive") session.recorder.stop();
    releaseDevices(session.stream, session.context);
  }

  // The current time-domain samples (0 to 255, 128 = silence); empty when not recording.
  waveformSamples(): Uint8Array {
    if (!this.session) return new Uint8Array();
    const samples = new Uint8Array(this.session.analyser.fftSize);
    this.session.analyser.getByteTimeDomainData(samples);
    return samples;
  }

  // 0 to 100 from the current frequency magnitudes; 0 when not recording.
  volumeLevel(): number {
    if (!this.session) return 0;
    const magnitudes = new Uint8Array(this.session.analyser.frequencyBinCount);
    this.session.analyser.getByteFrequencyData(magnitudes);
    return volumeLevel(magnitudes);
  }
}

function releaseDevices(stream: MediaStream, context: AudioContext | null): void {
  for (const track of stream.getTracks()) track.stop();
  if (context && context.state !== "closed") void context.close().catch(() => {});
}

function recorderError(event: Event): Error {
  const error = (event as Event & { error?: unknown }).error;
  if (error instanceof Error) return error;
  return new Error(typeof error === "string" ? error : "The recorder stopped unexpectedly");
}
