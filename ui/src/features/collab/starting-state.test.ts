import { describe, expect, it } from "vitest";
import * as Y from "yjs";
import type { Block } from "../editor/markdown-blocks";
import { kFragmentName, startingStateOf } from "./starting-state";

function paragraph(text: string, id?: string): Block {
  return { id, type: "paragraph", props: {}, content: [{ type: "text", text, styles: {} }], children: [] } as unknown as Block;
}

function textOfUpdate(update: Uint8Array): string {
  const doc = new Y.Doc();
  Y.applyUpdate(doc, update);
  return doc.getXmlFragment(kFragmentName).toJSON();
}

describe("startingStateOf", () => {
  it("gives the same update for the same note, also from Markdown or blocks without ids", () => {
    const sources = [
      { title: "T", blocks: [paragraph("Un", "b1")] },
      { title: "T", blocks: [paragraph("Un")] },
      { title: "T", markdown: "# Titre\n\n- un\n- deux" },
    ];
    for (const source of sources) {
      const first = startingStateOf(source);
      const second = startingStateOf(structuredClone(source));
      expect(second.clientId).toBe(first.clientId);
      expect(second.update).toEqual(first.update);
    }
    expect(textOfUpdate(startingStateOf(sources[2]).update)).toContain("deux");
  });

  it("is written by another client for other content or another title", () => {
    const base = startingStateOf({ title: "T", blocks: [paragraph("Un", "b1")] }).clientId;
    expect(startingStateOf({ title: "T", blocks: [paragraph("Deux", "b1")] }).clientId).not.toBe(base);
    expect(startingStateOf({ title: "Autre", blocks: [paragraph("Un", "b1")] }).clientId).not.toBe(base);
  });

  it("applied twice leaves one copy of the note", () => {
    const { update } = startingStateOf({ title: "T", markdown: "Bonjour" });
    const doc = new Y.Doc();
    Y.applyUpdate(doc, update);
    Y.applyUpdate(doc, startingStateOf({ title: "T", markdown: "Bonjour" }).update);
    expect(doc.getXmlFragment(kFragmentName).toJSON().split("Bonjour")).toHaveLength(2);
  });

  it("starts an empty note empty", () => {
    expect(textOfUpdate(startingStateOf({ title: "", markdown: "" }).update)).toBe("");
  });
});
