import { describe, expect, it, vi } from "vitest";
import { AudioCapture, type CaptureDevices } from "./audio-capture";

// A platform whose recorder, microphone and audio context write down what happens to them.
function fakePlatform(options: { supported?: string[]; refuseMicrophone?: boolean; failRecorder?: boolean } = {}) {
  const log: string[] = [];
  const track = { stop: () => void log.push("track stopped") };
  const stream = { getTracks: () => [track] } as unknown as MediaStream;
  let recorder!: FakeRecorder;
  class FakeRecorder {
    state: "inactive" | "recording" | "paused" = "inactive";
    ondataavailable: ((event: { data: Blob }) => void) | null = null;
    onerror: ((event: unknown) => void) | null = null;
    onstop: (() => void) | null = null;
    constructor(readonly mimeType: string) {}
    start(timeslice: number) { this.state = "recording"; log.push(`start ${timeslice}`); }
    pause() { this.state = "paused"; }
    resume() { this.state = "recording"; }
    stop() {
      this.state = "inactive";
      this.ondataavailable?.({ data: new Blob(["last"]) });
      this.onstop?.();
    }
    emit(text: string) { this.ondataavailable?.({ data: new Blob([text]) }); }
  }
  const analyser = {
    fftSize: 0,
    get frequencyBinCount() { return this.fftSize / 2; },
    getByteTimeDomainData: (target: Uint8Array) => target.fill(128),
    getByteFrequencyData: (target: Uint8Array) => target.fill(51),
  };
  const context = {
    state: "running",
    createAnalyser: () => analyser,
    createMediaStreamSource: () => ({ connect: (node: unknown) => void log.push(node === analyser ? "source → analyser" : "?") }),
    close: async () => { context.state = "closed"; log.push("context closed"); },
  };
  const devices: CaptureDevices = {
    openMicrophone: async (constraints) => {
      log.push("microphone " + JSON.stringify(constraints.audio));
      if (options.refuseMicrophone) throw new Error("Permission denied");
      return stream;
    },
    isTypeSupported: (type) => (options.supported ?? ["audio/webm;codecs=opus"]).includes(type),
    createRecorder: (_stream, mimeType) => {
      if (options.failRecorder) throw new Error("Unsupported");
      recorder = new FakeRecorder(mimeType);
      return recorder as unknown as MediaRecorder;
    },
    createAudioContext: () => context as unknown as AudioContext,
  };
  return { devices, log, analyser, recorder: () => recorder };
}

describe("AudioCapture", () => {
  it("records in 100 ms chunks through a 2048-point analyser and joins the chunks on stop", async () => {
    const platform = fakePlatform({ supported: ["audio/mp4", "audio/ogg"] });
    const capture = new AudioCapture(platform.devices);
    await capture.start();
    expect(capture.state).toBe("recording");
    expect(platform.analyser.fftSize).toBe(2048);
    expect(platform.recorder().mimeType).toBe("audio/mp4");
    platform.recorder().emit("one ");
    platform.recorder().emit("");
    platform.recorder().emit("two ");
    const audio = await capture.stop();
    expect(audio.type).toBe("audio/mp4");
    expect(await audio.text()).toBe("one two last");
    expect(capture.state).toBe("inactive");
    expect(platform.log).toEqual([
      'microphone {"echoCancellation":true,"noiseSuppression":true,"autoGainControl":true}',
      "source → analyser", "start 100", "track stopped", "context closed",
    ]);
  });

  it("pauses and resumes the same recording", async () => {
    const platform = fakePlatform();
    const capture = new AudioCapture(platform.devices);
    await capture.start();
    const recorder = platform.recorder();
    capture.pause();
    expect(capture.state).toBe("paused");
    capture.resume();
    expect(capture.state).toBe("recording");
    expect(platform.recorder()).toBe(recorder);
  });

  it("reads the level and the waveform from the analyser while recording, nothing otherwise", async () => {
    const capture = new AudioCapture(fakePlatform().devices);
    expect(capture.volumeLevel()).toBe(0);
    expect(capture.waveformSamples()).toHaveLength(0);
    await capture.start();
    expect(capture.volumeLevel()).toBeCloseTo(20);
    const samples = capture.waveformSamples();
    expect(samples).toHaveLength(2048);
    expect(samples.every((sample) => sample === 128)).toBe(true);
  });

  it("gives the microphone back when the recorder cannot be made", async () => {
    const platform = fakePlatform({ failRecorder: true });
    const capture = new AudioCapture(platform.devices);
    await expect(capture.start()).rejects.toThrow("Unsupported");
    expect(capture.state).toBe("inactive");
    expect(platform.log).toContain("track stopped");
    expect(platform.log).toContain("context closed");
  });

  it("reports a refused microphone and stays inactive", async () => {
    const capture = new AudioCapture(fakePlatform({ refuseMicrophone: true }).devices);
    await expect(capture.start()).rejects.toThrow("Permission denied");
    expect(capture.state).toBe("inactive");
    await expect(capture.stop()).rejects.toThrow("No recording in progress");
  });

  it("release drops the recording and frees the devices", async () => {
    const platform = fakePlatform();
    const capture = new AudioCapture(platform.devices);
    await capture.start();
    capture.release();
    expect(capture.state).toBe("inactive");
    expect(platform.recorder().state).toBe("inactive");
    expect(platform.log.slice(-2)).toEqual(["track stopped", "context closed"]);
    capture.release();
    expect(platform.log.filter((line) => line === "track stopped")).toHaveLength(1);
  });

  it("passes a recorder failure to its error listener", async () => {
    const platform = fakePlatform();
    const onError = vi.fn();
    const capture = new AudioCapture(platform.devices, onError);
    await capture.start();
    platform.recorder().onerror?.({ error: new Error("Device lost") });
    expect(onError).toHaveBeenCalledWith(new Error("Device lost"));
  });
});
