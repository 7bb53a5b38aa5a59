import { describe, expect, it } from "vitest";
import { makeBlock, makeCell, textItem, type Block } from "./block-shapes";
import { safeBlocks } from "./safe-blocks";

const link = (href: string, text: string) => ({ type: "link", href, content: [textItem(text)] });

describe("safeBlocks", () => {
  it("turns links to unsafe addresses into their text, at any depth and in tables", () => {
    const paragraph = makeBlock("paragraph", {}, [link("javascript:alert(1)", "clic"), link("https://exemple.fr", "ok")]);
    const nested = makeBlock("bulletListItem", {}, [textItem("parent")], [makeBlock("paragraph", {}, [link("file:///etc/passwd", "fichier")])]);
    const table = makeBlock("table", {}, { type: "tableContent", columnWidths: [undefined], rows: [{ cells: [makeCell([link("data:text/html,x", "donnée") as never])] }] });
    const [safeParagraph, safeList, safeTable] = safeBlocks([paragraph, nested, table] as Block[]);
    expect(safeParagraph.content).toEqual([textItem("clic"), link("https://exemple.fr", "ok")]);
    expect(safeList.children[0].content).toEqual([textItem("fichier")]);
    expect((safeTable.content as { rows: { cells: { content: unknown }[] }[] }).rows[0].cells[0].content).toEqual([textItem("donnée")]);
  });

  it.each([
    ["javascript:alert(1)", ""],
    ["file:///home/nora/photo.png", ""],
    ["https://exemple.fr/photo.png", "https://exemple.fr/photo.png"],
  ])("an image at %s keeps the address %j", (url, kept) => {
    const [image] = safeBlocks([makeBlock("image", { url })]);
    expect((image.props as { url: string }).url).toBe(kept);
  });
});
