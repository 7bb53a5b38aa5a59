import { describe, expect, it } from "vitest";
import { toDownloadProgress } from "./download-progress";

describe("toDownloadProgress", () => {
  it.each([
    ["the core's own figures", { event: "Progress", chunkLength: 10, transferred: 300, total: 1000, percent: 30 }, { percent: 30, transferred: 300, total: 1000 }],
    ["the share worked out when not given", { downloaded: 250, contentLength: 1000 }, { percent: 25, transferred: 250, total: 1000 }],
    ["figures under data", { event: "Progress", data: { bytesDownloaded: 5, totalBytes: 20, speed: 4 } }, { percent: 25, transferred: 5, total: 20, bytesPerSecond: 4 }],
    ["top-level names before data's", { current: 1, size: 4, data: { current: 3, size: 4 } }, { percent: 25, transferred: 1, total: 4 }],
    ["numbers written as text", { progress: "512", total: "1024", percentage: " 50 ", bps: "100" }, { percent: 50, transferred: 512, total: 1024, bytesPerSecond: 100 }],
    ["a share above 100 clamped", { transferred: 12, total: 10 }, { percent: 100, transferred: 12, total: 10 }],
    ["a negative share clamped", { transferred: 0, total: 10, percent: -3 }, { percent: 0, transferred: 0, total: 10 }],
  ])("reads %s", (_case, event, progress) => {
    expect(toDownloadProgress(event)).toEqual(progress);
  });

  it.each([
    ["the total is unknown", { transferred: 300, percent: 30 }],
    ["nothing received is told", { total: 1000, percent: 30 }],
    ["the share cannot be worked out", { transferred: 0, total: 0 }],
    ["a figure is text that is not a number", { transferred: "beaucoup", total: 1000, percent: 10 }],
    ["a figure is blank text", { transferred: 10, total: "", percent: 10 }],
    ["the event is not an object", "Started"],
  ])("passes nothing on when %s", (_case, event) => {
    expect(toDownloadProgress(event)).toBeNull();
  });
});
