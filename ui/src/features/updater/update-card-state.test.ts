import { describe, expect, it } from "vitest";
import type { UpdateFound } from "../../bridge/methods";
import {
  checkFailureText, downloadFailureText, kInitialUpdateCard, progressText, releaseDateText, updateCardReducer, type UpdateCardAction,
} from "./update-card-state";

const kUpdate: UpdateFound = { available: true, currentVersion: "1.0.0", version: "1.1.0", date: "2025-03-03T10:00:00Z", body: "Corrections", rawJson: {} };
const kInfo = { version: "1.1.0", releaseDate: kUpdate.date, releaseNotes: kUpdate.body };
const run = (...actions: UpdateCardAction[]) => actions.reduce(updateCardReducer, kInitialUpdateCard);

describe("updateCardReducer", () => {
  it("keeps the release found through its download", () => {
    const found = run({ type: "checkStarted" }, { type: "checked", result: { available: true, update: kUpdate, info: kInfo } });
    expect(found).toMatchObject({ phase: "available", update: kUpdate, info: kInfo });
    const downloading = updateCardReducer(updateCardReducer(found, { type: "downloadStarted" }),
      { type: "progress", progress: { percent: 50, transferred: 5, total: 10 } });
    expect(downloading).toMatchObject({ phase: "downloading", info: kInfo, progress: { percent: 50 } });
    expect(updateCardReducer(downloading, { type: "downloaded" })).toMatchObject({ phase: "downloaded", info: kInfo });
  });

  it("forgets an earlier release when a new check starts", () => {
    const found = run({ type: "checked", result: { available: true, update: kUpdate, info: kInfo } });
    expect(updateCardReducer(found, { type: "checkStarted" })).toEqual({ ...kInitialUpdateCard, phase: "checking" });
    expect(updateCardReducer(found, { type: "checked", result: { available: false, update: null, info: null } }))
      .toEqual({ ...kInitialUpdateCard, phase: "upToDate" });
  });

  it("keeps the release shown when its download fails, until the next check", () => {
    const failed = run({ type: "checked", result: { available: true, update: kUpdate, info: kInfo } }, { type: "downloadStarted" },
      { type: "failed", error: "Signature invalide" });
    expect(failed).toMatchObject({ phase: "error", error: "Signature invalide", info: kInfo });
    expect(updateCardReducer(failed, { type: "checkStarted" })).toMatchObject({ phase: "checking", error: null, info: null });
  });
});

describe("texts", () => {
  it.each([
    [{ percent: 42.4, transferred: 3.4 * 1024 * 1024, total: 10 * 1024 * 1024 }, "42% - 3MB / 10MB"],
    [{ percent: 99.6, transferred: 0, total: 512 * 1024 }, "100% - 0MB / 1MB"],
  ])("progress %#", (progress, text) => {
    expect(progressText(progress)).toBe(text);
  });

  it.each([
    ["an Error's text", new Error("Le flux ne répond pas"), "Le flux ne répond pas", "Le flux ne répond pas"],
    ["the fallback for an Error without text", new Error(""), "Echec de la verification.", "Echec du telechargement."],
    ["the fallback for a thrown text", "boom", "Echec de la verification.", "Echec du telechargement."],
  ])("failure: %s", (_case, error, check, download) => {
    expect([checkFailureText(error), downloadFailureText(error)]).toEqual([check, download]);
  });

  it.each([
    ["2025-03-03T10:00:00", "3 mars 2025"],
    ["2024-12-15", "15 décembre 2024"],
    [null, ""],
    ["bientôt", ""],
  ])("release date %s", (date, text) => {
    expect(releaseDateText(date)).toBe(text);
  });
});
