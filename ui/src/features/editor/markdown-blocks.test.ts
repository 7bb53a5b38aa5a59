import { describe, expect, it } from "vitest";
import { noteTemplates } from "../notes/note-templates";
import type { InlineItem } from "./block-shapes";
import { blocksToMarkdown, deserializeBlocks, markdownToBlocks, serializeBlocks, type Block } from "./markdown-blocks";

// One line per block: its type, the props that matter, its text with styles marked; children indented.
function outline(blocks: Block[], depth = 0): string[] {
  return blocks.flatMap((block) => {
    const props = block.props as Record<string, unknown>;
    const detail = block.type === "heading" ? props.level : block.type === "checkListItem" ? props.checked
      : block.type === "codeBlock" ? props.language : block.type === "image" ? props.url : undefined;
    const line = "  ".repeat(depth) + block.type + (detail === undefined ? "" : ":" + (detail as string)) + " " + contentText(block.content);
    return [line.trimEnd(), ...outline(block.children, depth + 1)];
  });
}

function contentText(content: unknown): string {
  if (Array.isArray(content)) return (content as InlineItem[]).map(inlineText).join("");
  if (content && typeof content === "object" && "rows" in content) {
    const rows = (content as { rows: { cells: { content: InlineItem[] }[] }[] }).rows;
    return rows.map((row) => row.cells.map((cell) => cell.content.map(inlineText).join("")).join("|")).join(" / ");
  }
  return "";
}

function inlineText(item: InlineItem): string {
  if (item.type === "link") return "<" + item.href + ">" + item.content.map(inlineText).join("");
  const marks = Object.keys(item.styles).sort().join(",");
  return marks ? "{" + marks + ":" + item.text + "}" : item.text;
}

describe("Markdown and blocks", () => {
  // Markdown in the form the editor writes, its blocks, and back to the same text.
  it.each([
    ["headings", "# Un\n\n## Deux\n\n### Trois", ["heading:1 Un", "heading:2 Deux", "heading:3 Trois"]],
    ["a paragraph with inline styles", "Du **gras**, de l'*italique*, du ~~barré~~ et du `code`.",
      ["paragraph Du {bold:gras}, de l'{italic:italique}, du {strike:barré} et du {code:code}."]],
    ["nested emphasis", "***tout*** et **gras *et italique***",
      ["paragraph {bold,italic:tout} et {bold:gras }{bold,italic:et italique}"]],
    ["a link", "Voir [le **site**](https://exemple.fr/a%20b) ou [écrire](mailto:moi@exemple.fr)",
      ["paragraph Voir <https://exemple.fr/a%20b>le {bold:site} ou <mailto:moi@exemple.fr>écrire"]],
    ["bulleted items with children", "- un\n  - un.un\n  - un.deux\n- deux",
      ["bulletListItem un", "  bulletListItem un.un", "  bulletListItem un.deux", "bulletListItem deux"]],
    ["numbered items", "1. premier\n2. second\n   - détail", ["numberedListItem premier", "numberedListItem second", "  bulletListItem détail"]],
    ["check items, empty ones too", "- [ ] à faire\n- [x] fait\n- [ ] ", ["checkListItem:false à faire", "checkListItem:true fait", "checkListItem:false"]],
    ["a quote", "> Citer\n> sur deux lignes", ["quote Citer\nsur deux lignes"]],
    ["a fence with its language", "```ts\nconst a = 1;\n\nconst b = \"`\";\n```", ["codeBlock:ts const a = 1;\n\nconst b = \"`\";"]],
    ["a fence without language", "```\nplain\n```", ["codeBlock:text plain"]],
    ["a table", "| Risque | Impact |\n| --- | :---: |\n| **Panne** | a\\|b |\n|  |  |",
      ["table Risque|Impact / {bold:Panne}|a|b / |"]],
    ["an image between paragraphs", "Avant\n\n![Schéma](https://exemple.fr/s.png)\n\nAprès",
      ["paragraph Avant", "image:https://exemple.fr/s.png", "paragraph Après"]],
    ["text that looks like Markdown", "\\# pas un titre, 2 \\* 3 \\[x\\] snake_case \\_x\\_\n\n1\\. non plus",
      ["paragraph # pas un titre, 2 * 3 [x] snake_case _x_", "paragraph 1. non plus"]],
    ["a divider", "Haut\n\n---\n\nBas", ["paragraph Haut", "divider", "paragraph Bas"]],
  ])("round-trips %s", (_, markdown, expected) => {
    const blocks = markdownToBlocks(markdown);
    expect(outline(blocks)).toEqual(expected);
    expect(blocksToMarkdown(blocks)).toBe(markdown);
  });

  // Markdown that comes back in another form, or loses what a note may not keep.
  it.each([
    ["deeper headings become level 3", "#### Quatre\n###### Six", ["heading:3 Quatre", "heading:3 Six"], "### Quatre\n\n### Six"],
    ["other list markers", "* a\n+ b\n\n3) c", ["bulletListItem a", "bulletListItem b", "numberedListItem c"], "- a\n- b\n\n3. c"],
    ["unsafe links keep their text", "[clic](javascript:alert(1)) [x](data:text/html,hi) [f](file:///etc/passwd) [r](/relatif)",
      ["paragraph clic x f r"], "clic x f r"],
    ["unsafe images are dropped", "![a](javascript:alert(1))\n\n![b](data:image/png;base64,AA)", [], ""],
    ["reference links resolve", "[doc][d]\n\n[d]: https://exemple.fr/doc", ["paragraph <https://exemple.fr/doc>doc"], "[doc](https://exemple.fr/doc)"],
    ["blank text", "  \n\n ", [], ""],
  ])("%s", (_, markdown, expected, rendered) => {
    const blocks = markdownToBlocks(markdown);
    expect(outline(blocks)).toEqual(expected);
    expect(blocksToMarkdown(blocks)).toBe(rendered);
  });

  it("renders what only the editor makes: spaces at emphasis edges, nested blocks, unsafe hrefs, media", () => {
    const [paragraph] = markdownToBlocks("x");
    const blocks = [
      { ...paragraph, content: [{ type: "text", text: "gras ", styles: { bold: true } }, { type: "text", text: "fin", styles: {} }],
        children: markdownToBlocks("enfant") },
      { ...paragraph, content: [{ type: "link", href: "javascript:alert(1)", content: [{ type: "text", text: "piège", styles: {} }] }] },
      { ...paragraph, type: "file", props: { name: "rapport.pdf", url: "https://exemple.fr/r.pdf" }, content: undefined },
      { ...paragraph, content: [] },
    ] as Block[];
    expect(blocksToMarkdown(blocks)).toBe("**gras** fin\n\nenfant\n\npiège\n\n[rapport.pdf](https://exemple.fr/r.pdf)");
  });
});

describe("block envelope", () => {
  it("wraps a deep copy and reads lists and envelopes back", () => {
    const blocks = markdownToBlocks("# Titre");
    const envelope = serializeBlocks(blocks);
    expect(envelope).toEqual({ blocks, version: 1 });
    expect(envelope.blocks[0]).not.toBe(blocks[0]);
    expect(deserializeBlocks(envelope)).toEqual(blocks);
    expect(deserializeBlocks(blocks)).toBe(blocks);
    expect([null, undefined, "texte", { blocks: "non" }, {}].map(deserializeBlocks)).toEqual([undefined, undefined, undefined, undefined, undefined]);
  });

  it("holds an empty list when the copy fails", () => {
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    expect(serializeBlocks([cyclic as unknown as Block])).toEqual({ blocks: [], version: 1 });
  });
});

describe("templates as blocks", () => {
  const day = new Date(2026, 2, 5, 10, 0, 0);
  const headings = (id: string) => outline(markdownToBlocks(noteTemplates.find((t) => t.id === id)!.defaultContent(day)))
    .filter((line) => line.startsWith("heading"));

  it.each(noteTemplates.filter((t) => t.id !== "blank").map((t) => [t.id]))("%s keeps its text through the editor's blocks", (id) => {
    const markdown = noteTemplates.find((t) => t.id === id)!.defaultContent(day);
    expect(blocksToMarkdown(markdownToBlocks(markdown))).toBe(markdown);
  });

  it("gives the meeting's headings as heading blocks", () => {
    expect(headings("meeting")).toEqual(["heading:1 Réunion", "heading:2 Date et heure", "heading:2 Participants",
      "heading:2 Ordre du jour", "heading:2 Notes", "heading:3 Point 1", "heading:3 Point 2", "heading:2 Décisions prises",
      "heading:2 Actions à suivre", "heading:2 Prochaine réunion"]);
  });

  it("gives the other templates' key blocks", () => {
    const blocks = (id: string) => outline(markdownToBlocks(noteTemplates.find((t) => t.id === id)!.defaultContent(day)));
    expect(headings("daily-log")[0]).toBe("heading:1 Daily Log - jeudi 5 mars 2026");
    expect(blocks("dev")).toEqual(expect.arrayContaining(["codeBlock:text // Exemple de code", "codeBlock:bash npm test",
      "bulletListItem {code: }", "checkListItem:false Prêt pour merge"]));
    expect(blocks("project")).toEqual(expect.arrayContaining(["table Risque|Impact|Probabilité|Mitigation / |||",
      "paragraph {bold:Statut :} 🔵 En cours", "heading:3 Phase 3 -"]));
    expect(blocks("brainstorming").filter((line) => line === "bulletListItem")).toHaveLength(7);
    expect(blocks("meeting").filter((line) => line === "checkListItem:false")).toHaveLength(3);
  });
});
