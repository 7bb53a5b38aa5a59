// The sound played when a period ends: the sound file when the app has one, otherwise two
// short sine tones made with Web Audio (880 Hz then 660 Hz, overlapping). Every failure is
// silent: a missing sound never disturbs the timer.

export const completionSoundUrl = "/sounds/pomodoro-complete.mp3";

const peakGain = 0.2;
const closeAfterMs = 500;

// One tone: silent at `start`, rising linearly to the peak at `peak`, back to silence at `end`
// (seconds from now).
interface Tone { frequency: number; start: number; peak: number; end: number }

export const completionTones: Tone[] = [
  { frequency: 880, start: 0, peak: 0.01, end: 0.2 },
  { frequency: 660, start: 0.1, peak: 0.11, end: 0.4 },
];

// What the sound needs of the browser.
export interface SoundDevice {
  playFile(url: string): Promise<void>;
  createContext(): AudioContext;
}

const browserDevice: SoundDevice = {
  playFile: (url) => new Audio(url).play(),
  createContext: () => new AudioContext(),
};

function playTone(context: AudioContext, tone: Tone): void {
  const oscillator = context.createOscillator();
  const gain = context.createGain();
  const at = context.currentTime;
  oscillator.type = "sine";
  oscillator.frequency.setValueAtTime(tone.frequency, at);
  gain.gain.setValueAtTime(0, at + tone.start);
  gain.gain.linearRampToValueAtTime(peakGain, at + tone.peak);
  gain.gain.linearRampToValueAtTime(0, at + tone.end);
  oscillator.connect(gain);
  gain.connect(context.destination);
  oscillator.start(at + tone.start);
  oscillator.stop(at + tone.end);
}

function playTones(device: SoundDevice): void {
  try {
    const context = device.createContext();
    setTimeout(() => void context.close().catch(() => {}), closeAfterMs);
    for (const tone of completionTones) playTone(context, tone);
  } catch {
    // No Web Audio here: no sound.
  }
}

export async function playCompletionSound(device: SoundDevice = browserDevice): Promise<void> {
  try {
    await device.playFile(completionSoundUrl);
  } catch {
    playTones(device);
  }
}
