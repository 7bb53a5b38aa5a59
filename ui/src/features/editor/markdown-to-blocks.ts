// Markdown (CommonMark with GitHub tables, task items and strikethrough) to the block document:
// headings 1-3 (deeper ones become 3), paragraphs, bulleted/numbered/check items nested as
// children, quotes, code blocks with their language, tables, images and horizontal rules.
// Links keep only http(s)/mailto targets and images only http(s) ones; the rest becomes plain
// text or is dropped. Pure: no editor instance, no DOM.
import { fromMarkdown } from "mdast-util-from-markdown";
import { gfmFromMarkdown } from "mdast-util-gfm";
import { gfm } from "micromark-extension-gfm";
import type { Definition, List, ListItem, Nodes, Paragraph, PhrasingContent, Root, RootContent, Table } from "mdast";
import {
  kPlainLanguage, makeBlock, makeCell, textItem, type Alignment, type Block, type InlineItem, type TextItem, type TextStyles,
} from "./block-shapes";
import { isSafeImageUrl, isSafeLinkHref } from "./safe-url";

type Definitions = Map<string, Definition>;

const kMaxHeadingLevel = 3;
// A list item holding only "[ ]" or "[x]": GitHub's syntax needs text after the box, an empty
// check item in a note does not.
const kBareCheckBox = /^\[([ xX]?)\]$/;

// The blocks of `markdown`; [] for blank text.
export function markdownToBlocks(markdown: string): Block[] {
  if (!markdown.trim()) return [];
  const tree = fromMarkdown(markdown, { extensions: [gfm()], mdastExtensions: [gfmFromMarkdown()] });
  const definitions = collectDefinitions(tree);
  return tree.children.flatMap((node) => toBlocks(node, definitions));
}

function collectDefinitions(tree: Root): Definitions {
  const found: Definitions = new Map();
  const visit = (node: Nodes) => {
    if (node.type === "definition") found.set(node.identifier, node);
    if ("children" in node) node.children.forEach(visit);
  };
  visit(tree);
  return found;
}

function toBlocks(node: RootContent, definitions: Definitions): Block[] {
  switch (node.type) {
    case "heading":
      return [makeBlock("heading", { level: Math.min(node.depth, kMaxHeadingLevel) }, toInline(node.children, definitions))];
    case "paragraph":
      return paragraphBlocks(node, definitions);
    case "list":
      return node.children.map((item, index) => listItemBlock(item, node, index, definitions));
    case "blockquote":
      return node.children.flatMap((child) => toBlocks(child, definitions))
        .map((block) => (block.type === "paragraph" ? makeBlock("quote", {}, block.content, block.children) : block));
    case "code":
      return [makeBlock("codeBlock", { language: node.lang || kPlainLanguage }, node.value ? [textItem(node.value)] : [])];
    case "table":
      return [tableBlock(node, definitions)];
    case "thematicBreak":
      return [makeBlock("divider", {}, undefined)];
    case "html":
      return node.value.trim() ? [makeBlock("paragraph", {}, [textItem(node.value)])] : [];
    default:
      return [];
  }
}

// A paragraph's text as paragraph blocks, with each image in it taken out as an image block.
function paragraphBlocks(node: Paragraph, definitions: Definitions): Block[] {
  const blocks: Block[] = [];
  let run: PhrasingContent[] = [];
  const endRun = () => {
    const content = toInline(run, definitions);
    if (content.some((item) => item.type === "link" || item.styles.code || item.text.trim() !== "")) blocks.push(makeBlock("paragraph", {}, content));
    run = [];
  };
  for (const child of node.children) {
    const url = imageUrl(child, definitions);
    if (url === null) {
      run.push(child);
      continue;
    }
    endRun();
    if (isSafeImageUrl(url)) blocks.push(makeBlock("image", { url, name: "alt" in child ? child.alt ?? "" : "" }, undefined));
  }
  endRun();
  return blocks;
}

// The address of an image node (resolved through its definition), null for other nodes.
function imageUrl(node: PhrasingContent, definitions: Definitions): string | null {
  if (node.type === "image") return node.url;
  if (node.type === "imageReference") return definitions.get(node.identifier)?.url ?? "";
  return null;
}

function listItemBlock(item: ListItem, list: List, index: number, definitions: Definitions): Block {
  const [first, ...rest] = item.children;
  const lead = first?.type === "paragraph" ? paragraphBlocks(first, definitions) : first ? toBlocks(first, definitions) : [];
  const leadText = lead[0]?.type === "paragraph" ? lead.shift()!.content as InlineItem[] : [];
  const children = [...lead, ...rest.flatMap((child) => toBlocks(child, definitions))];
  const bareBox = !list.ordered && item.checked == null ? kBareCheckBox.exec(plainText(leadText)) : null;
  if (item.checked != null || bareBox) {
    const checked = item.checked ?? bareBox![1].toLowerCase() === "x";
    return makeBlock("checkListItem", { checked }, bareBox ? [] : leadText, children);
  }
  if (!list.ordered) return makeBlock("bulletListItem", {}, leadText, children);
  const start = index === 0 && list.start != null && list.start !== 1 ? { start: list.start } : {};
  return makeBlock("numberedListItem", start, leadText, children);
}

function plainText(content: InlineItem[]): string {
  return content.map((item) => (item.type === "text" ? item.text : "")).join("").trim();
}

function tableBlock(node: Table, definitions: Definitions): Block {
  const align = (column: number): Alignment => node.align?.[column] ?? "left";
  const rows = node.children.map((row) => ({
    cells: row.children.map((cell, column) => makeCell(toInline(cell.children, definitions), align(column))),
  }));
  const columns = Math.max(0, ...rows.map((row) => row.cells.length));
  return makeBlock("table", {}, {
    type: "tableContent", columnWidths: Array.from({ length: columns }, () => undefined), headerRows: 1, rows,
  });
}

// Inline Markdown as inline items; adjacent texts of the same styles are merged.
function toInline(nodes: PhrasingContent[], definitions: Definitions, styles: TextStyles = {}): InlineItem[] {
  const items: InlineItem[] = [];
  for (const node of nodes) items.push(...inlineItems(node, definitions, styles));
  return mergeTexts(items);
}

function inlineItems(node: PhrasingContent, definitions: Definitions, styles: TextStyles): InlineItem[] {
  switch (node.type) {
    case "text":
    case "html":
      return [textItem(node.value, styles)];
    case "inlineCode":
      return [textItem(node.value, { ...styles, code: true })];
    case "break":
      return [textItem("\n", styles)];
    case "strong":
      return toInline(node.children, definitions, { ...styles, bold: true });
    case "emphasis":
      return toInline(node.children, definitions, { ...styles, italic: true });
    case "delete":
      return toInline(node.children, definitions, { ...styles, strike: true });
    case "link":
      return linkItems(node.url, node.children, definitions, styles);
    case "linkReference":
      return linkItems(definitions.get(node.identifier)?.url ?? "", node.children, definitions, styles);
    default:
      return [];
  }
}

// A link with an allowed target, else its text alone.
function linkItems(href: string, children: PhrasingContent[], definitions: Definitions, styles: TextStyles): InlineItem[] {
  const content = toInline(children, definitions, styles).filter((item): item is TextItem => item.type === "text");
  if (!isSafeLinkHref(href)) return content;
  return [{ type: "link", href, content }];
}

function mergeTexts(items: InlineItem[]): InlineItem[] {
  const merged: InlineItem[] = [];
  for (const item of items) {
    const last = merged.at(-1);
    if (item.type === "text" && last?.type === "text" && sameStyles(last.styles, item.styles)) {
      merged[merged.length - 1] = { ...last, text: last.text + item.text };
    } else if (item.type !== "text" || item.text !== "") {
      merged.push(item);
    }
  }
  return merged;
}

function sameStyles(a: TextStyles, b: TextStyles): boolean {
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].every((key) => a[key as keyof TextStyles] === b[key as keyof TextStyles]);
}
