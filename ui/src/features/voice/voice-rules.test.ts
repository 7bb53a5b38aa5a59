import { describe, expect, it, vi } from "vitest";
import { chooseRecordingFormat, formatElapsed, transcriptionMarkdown, volumeLevel, waveformPoints } from "./voice-rules";
import { readRecordingLanguage, storeRecordingLanguage } from "./recording-language";

describe("formatElapsed", () => {
  it.each([
    [0, "0:00"], [9, "0:09"], [75, "1:15"], [599, "9:59"], [3599, "59:59"],
    [3600, "1:00:00"], [3725, "1:02:05"], [36000 + 61, "10:01:01"], [4.9, "0:04"], [-3, "0:00"],
  ])("%s s reads %s", (seconds, text) => {
    expect(formatElapsed(seconds)).toBe(text);
  });
});

describe("volumeLevel", () => {
  it.each([
    [[], 0], [[0, 0, 0], 0], [[255, 255], 100], [[255, 0], 50], [[51, 51, 51, 51], 20],
  ])("%j gives %s", (magnitudes, level) => {
    expect(volumeLevel(magnitudes)).toBeCloseTo(level);
  });

  it("never goes above 100, even from out-of-range magnitudes", () => {
    expect(volumeLevel([400, 300])).toBe(100);
  });
});

describe("chooseRecordingFormat", () => {
  it.each([
    [["audio/webm;codecs=opus", "audio/mp4"], "audio/webm;codecs=opus"],
    [["audio/mp4", "audio/ogg"], "audio/mp4"],
    [["audio/ogg"], "audio/ogg"],
    [["audio/wav"], "audio/webm"],
    [[], "audio/webm"],
  ])("with %j supported picks %s", (supported, chosen) => {
    expect(chooseRecordingFormat((type) => supported.includes(type))).toBe(chosen);
  });
});

describe("waveformPoints", () => {
  it("spreads the samples across the width and ends at mid-height on the right", () => {
    expect(waveformPoints([128, 0, 255, 64], 600, 100)).toEqual([
      [0, 50], [150, 0], [300, 99.609375], [450, 25], [600, 50],
    ]);
  });

  it("is a single point at mid-height without samples", () => {
    expect(waveformPoints([], 600, 100)).toEqual([[600, 50]]);
  });
});

describe("recording language", () => {
  const memory = () => {
    const values = new Map<string, string>();
    return { getItem: (key: string) => values.get(key) ?? null, setItem: (key: string, value: string) => void values.set(key, value) };
  };

  it("is French until English is chosen, and remembers the choice", () => {
    const storage = memory();
    expect(readRecordingLanguage(storage)).toBe("fr");
    storeRecordingLanguage(storage, "en");
    expect(readRecordingLanguage(storage)).toBe("en");
    storeRecordingLanguage(storage, "fr");
    expect(readRecordingLanguage(storage)).toBe("fr");
  });

  it("reads French from an unknown value or a storage that refuses access", () => {
    const storage = memory();
    storage.setItem("voice_note_language", "de");
    expect(readRecordingLanguage(storage)).toBe("fr");
    vi.spyOn(console, "error").mockImplementation(() => {});
    const refusing = { getItem: () => { throw new Error("denied"); }, setItem: () => { throw new Error("denied"); } };
    expect(readRecordingLanguage(refusing)).toBe("fr");
    expect(() => storeRecordingLanguage(refusing, "en")).not.toThrow();
  });
});

describe("transcriptionMarkdown", () => {
  it("puts the transcription under its heading", () => {
    expect(transcriptionMarkdown(" Buy milk tomorrow. \n")).toBe("\n\n## Transcription de la note vocale\n\nBuy milk tomorrow.");
  });

  it.each(["", "  \n "])("adds nothing for the empty transcription %j", (text) => {
    expect(transcriptionMarkdown(text)).toBeNull();
  });
});
