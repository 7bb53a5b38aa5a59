import { afterEach, describe, expect, it, vi } from "vitest";
import type { Board } from "../../../stores/record-types";
import { captureBoard } from "./board-capture";
import { buildBoardExport, exportStepProgress, type BoardCanvas, type BoardExportRequest, type ExportStep } from "./build-board-export";
import type { BoardExportFormat } from "./export-formats";

const onePixelPng = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==";
const board: Board = { id: "b", title: "Sprint  Q3 Plan", description: "Work of the quarter", color: "#3b82f6", is_default: false };
const now = new Date(2026, 2, 9, 14, 15, 30);

function fakeCanvas(width: number, height: number): BoardCanvas {
  return {
    width,
    height,
    toDataURL: () => onePixelPng,
    toBlob: (done: BlobCallback) => done(new Blob(["png bytes"], { type: "image/png" })),
  };
}

function request(format: BoardExportFormat, canvas: Promise<BoardCanvas> = Promise.resolve(fakeCanvas(800, 300))) {
  const steps: ExportStep[] = [];
  const captureBoard = vi.fn(() => canvas);
  const input: BoardExportRequest = { format, board, columns: [], tasks: [], now, captureBoard, onStep: (step) => { steps.push(step); } };
  return { input, steps, captureBoard };
}

const pdfText = (content: unknown) => new TextDecoder("latin1").decode(content as Uint8Array);
// The page size in points.
const mediaBox = (text: string) => (/\/MediaBox \[0 0 ([\d.]+) ([\d.]+)\]/.exec(text) ?? []).slice(1).map(Number);

afterEach(() => vi.unstubAllGlobals());

describe("board export", () => {
  it.each([
    ["json", "application/json"],
    ["csv", "text/csv;charset=utf-8;"],
    ["markdown", "text/markdown;charset=utf-8;"],
  ] as const)("writes %s from the stores without capturing the page", async (format, mimeType) => {
    const { input, steps, captureBoard } = request(format);
    const file = await buildBoardExport(input);
    expect(file.name).toMatch(/^sprint-q3-plan-2026-03-09-141530\.(json|csv|md)$/);
    expect(file.mimeType).toBe(mimeType);
    expect(typeof file.content).toBe("string");
    expect(captureBoard).not.toHaveBeenCalled();
    expect(steps).toEqual([]);
  });

  it("saves the captured picture as PNG after the capture and image steps", async () => {
    const { input, steps } = request("image");
    const file = await buildBoardExport(input);
    expect(file).toMatchObject({ name: "sprint-q3-plan-2026-03-09-141530.png", mimeType: "image/png" });
    expect(file.content).toBeInstanceOf(Blob);
    expect(steps).toEqual(["capture", "image"]);
  });

  it.each([
    ["a wide board", 800, 300],
    ["a tall board", 300, 900],
  ])("puts %s on one page of its width, the title searchable above the picture", async (_case, width, height) => {
    const { input, steps } = request("pdf", Promise.resolve(fakeCanvas(width, height)));
    const file = await buildBoardExport(input);
    expect(file).toMatchObject({ name: "sprint-q3-plan-2026-03-09-141530.pdf", mimeType: "application/pdf" });
    expect(steps).toEqual(["capture", "image", "pdf"]);
    const text = pdfText(file.content);
    expect(text.startsWith("%PDF-")).toBe(true);
    expect(text.match(/\/Type \/Page\b/g)).toHaveLength(1);
    const [pageWidth, pageHeight] = mediaBox(text);
    // 1 px is 0.75 pt; the band above the picture adds to the height only.
    expect(pageWidth).toBeCloseTo(width * 0.75, 1);
    expect(pageHeight).toBeGreaterThan(height * 0.75);
    expect(text).toContain("(Sprint  Q3 Plan) Tj");
    expect(text).toContain("(Work of the quarter) Tj");
    expect(text).toMatch(/\/I0 Do/);
  });

  it("fails when the board view is not on the page, after announcing the capture", async () => {
    vi.stubGlobal("document", { getElementById: () => null });
    const { input, steps } = request("pdf");
    input.captureBoard = captureBoard;
    await expect(buildBoardExport(input)).rejects.toThrow("Board element not found");
    expect(steps).toEqual(["capture"]);
  });

  it("fails when the picture cannot be encoded", async () => {
    const canvas = { ...fakeCanvas(10, 10), toBlob: (done: BlobCallback) => done(null) };
    await expect(buildBoardExport(request("image", Promise.resolve(canvas)).input)).rejects.toThrow();
  });

  it("moves the progress forward step by step, never at 0 or 100", () => {
    const pdf = (["capture", "image", "pdf"] as const).map((step) => exportStepProgress("pdf", step));
    const png = (["capture", "image"] as const).map((step) => exportStepProgress("image", step));
    for (const values of [pdf, png]) {
      expect([...values].sort((a, b) => a - b)).toEqual(values);
      expect(Math.min(...values)).toBeGreaterThan(0);
      expect(Math.max(...values)).toBeLessThan(100);
    }
  });
});
