import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { playCompletionSound, type SoundDevice } from "./completion-sound";

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

// An audio context that writes down what is scheduled on it, starting at time 5 s.
function recordingContext() {
  const log: string[] = [];
  let closed = 0;
  const param = (name: string) => ({
    setValueAtTime: (value: number, at: number) => void log.push(`${name} = ${value} @ ${at}`),
    linearRampToValueAtTime: (value: number, at: number) => void log.push(`${name} → ${value} @ ${+at.toFixed(3)}`),
  });
  const context = {
    currentTime: 5,
    destination: {},
    createOscillator: () => {
      const oscillator = {
        type: "", frequency: param("frequency"),
        connect: () => {},
        start: (at: number) => void log.push(`${oscillator.type} start @ ${at}`),
        stop: (at: number) => void log.push(`stop @ ${+at.toFixed(3)}`),
      };
      return oscillator;
    },
    createGain: () => ({ gain: param("gain"), connect: () => {} }),
    close: async () => void closed++,
  };
  return { context: context as unknown as AudioContext, log, closed: () => closed };
}

it("plays the sound file when it loads, without making tones", async () => {
  const createContext = vi.fn();
  await playCompletionSound({ playFile: async () => {}, createContext });
  expect(createContext).not.toHaveBeenCalled();
});

it("when the file fails, plays 880 Hz then 660 Hz at 20 % with their ramps and closes the context after 500 ms", async () => {
  const audio = recordingContext();
  const played: string[] = [];
  const device: SoundDevice = {
    playFile: async (url) => {
      played.push(url);
      throw new Error("404");
    },
    createContext: () => audio.context,
  };
  await playCompletionSound(device);
  expect(played).toEqual(["/sounds/pomodoro-complete.mp3"]);
  expect(audio.log).toEqual([
    "frequency = 880 @ 5", "gain = 0 @ 5", "gain → 0.2 @ 5.01", "gain → 0 @ 5.2", "sine start @ 5", "stop @ 5.2",
    "frequency = 660 @ 5", "gain = 0 @ 5.1", "gain → 0.2 @ 5.11", "gain → 0 @ 5.4", "sine start @ 5.1", "stop @ 5.4",
  ]);
  await vi.advanceTimersByTimeAsync(499);
  expect(audio.closed()).toBe(0);
  await vi.advanceTimersByTimeAsync(1);
  expect(audio.closed()).toBe(1);
});

it("stays silent when neither the file nor Web Audio works", async () => {
  const device: SoundDevice = {
    playFile: () => { throw new Error("no Audio"); },
    createContext: () => { throw new Error("no AudioContext"); },
  };
  await expect(playCompletionSound(device)).resolves.toBeUndefined();
});
