// The block document rendered as Markdown, the text that lists, search, previews and exports
// read. Lossy where Markdown has no form: colours and alignment are dropped, children of a
// block that is not a list item follow it, media other than images become links. Blocks are
// separated by a blank line, the items of a list by a line break. Unsafe link targets keep
// only their text and unsafe images are left out. Pure.
import { kListTypes, kPlainLanguage, type Block, type Cell, type InlineItem, type TextItem } from "./block-shapes";
import { isSafeImageUrl, isSafeLinkHref } from "./safe-url";

type Props = Record<string, unknown>;

// Markdown for `blocks`; "" for a document without text.
export function blocksToMarkdown(blocks: Block[]): string {
  return renderSequence(blocks);
}

function renderSequence(blocks: Block[]): string {
  let out = "";
  let previous: Block | null = null;
  let number = 0;
  for (const block of flattenNonListChildren(blocks)) {
    number = block.type === "numberedListItem" ? numberOf(block, previous, number) : 0;
    const text = renderBlock(block, number);
    if (text === null) continue;
    if (previous) out += sameList(previous, block) ? "\n" : "\n\n";
    out += text;
    previous = block;
  }
  return out;
}

// Items written one per line continue one Markdown list: "-" items together, numbered ones together.
function sameList(previous: Block, next: Block): boolean {
  const family = (block: Block) => (kListTypes.has(block.type) ? block.type === "numberedListItem" ? "numbered" : "dash" : null);
  return family(previous) !== null && family(previous) === family(next);
}

function numberOf(block: Block, previous: Block | null, previousNumber: number): number {
  if (previous?.type === "numberedListItem") return previousNumber + 1;
  const start = (block.props as Props).start;
  return typeof start === "number" ? start : 1;
}

// Markdown cannot nest blocks under a paragraph, heading, quote...: their children follow them.
function flattenNonListChildren(blocks: Block[]): Block[] {
  return blocks.flatMap((block) => (kListTypes.has(block.type) || !block.children?.length
    ? [block] : [{ ...block, children: [] }, ...flattenNonListChildren(block.children)]));
}

function renderBlock(block: Block, number: number): string | null {
  const props = block.props as Props;
  const inline = () => renderInline(inlineOf(block));
  switch (block.type) {
    case "heading":
      return "#".repeat(Math.min(Number(props.level) || 1, 6)) + " " + inline().replace(/\n/g, " ");
    case "bulletListItem":
    case "toggleListItem":
      return listItem("- ", inline(), block);
    case "checkListItem":
      return listItem(props.checked ? "- [x] " : "- [ ] ", inline(), block, 2);
    case "numberedListItem":
      return listItem(number + ". ", inline(), block);
    case "quote":
      return inline().split("\n").map((line) => (line ? "> " + line : ">")).join("\n");
    case "codeBlock":
      return codeFence(plainTextOf(block.content), textProp(props, "language"));
    case "table":
      return renderTable(block.content);
    case "divider":
      return "---";
    case "image":
      return isSafeImageUrl(textProp(props, "url")) ? "!" + mediaLink(mediaName(props), props) : null;
    case "video":
    case "audio":
    case "file":
      return isSafeLinkHref(textProp(props, "url")) ? mediaLink(mediaName(props) || textProp(props, "url"), props) : null;
    default:
      return Array.isArray(block.content) ? inline() || null : null;
  }
}

// A list item: the marker, its text (further lines indented under it), then its children
// indented by `childIndent` (the marker's width by default).
function listItem(marker: string, text: string, block: Block, childIndent = marker.length): string {
  const head = marker + indentLines(text, " ".repeat(marker.length), false);
  const children = block.children?.length ? renderSequence(block.children) : "";
  if (!children) return head;
  const separator = kListTypes.has(block.children[0].type) ? "\n" : "\n\n";
  return head + separator + indentLines(children, " ".repeat(childIndent), true);
}

function indentLines(text: string, indent: string, firstToo: boolean): string {
  return text.split("\n").map((line, i) => (line && (i > 0 || firstToo) ? indent + line : line)).join("\n");
}

function textProp(props: Props, key: string): string {
  const value = props[key];
  return typeof value === "string" ? value : "";
}

function mediaName(props: Props): string {
  return textProp(props, "name") || textProp(props, "caption");
}

function mediaLink(label: string, props: Props): string {
  return "[" + escapeText(label, false) + "](" + destination(textProp(props, "url")) + ")";
}

function inlineOf(block: Block): InlineItem[] {
  const content = block.content as unknown;
  if (typeof content === "string") return [{ type: "text", text: content, styles: {} }];
  return Array.isArray(content) ? (content as InlineItem[]) : [];
}

function plainTextOf(content: unknown): string {
  if (typeof content === "string") return content;
  if (!Array.isArray(content)) return "";
  return content.map((item: string | TextItem) => (typeof item === "string" ? item : item.text ?? "")).join("");
}

function codeFence(code: string, language: string): string {
  const longestRun = Math.max(0, ...(code.match(/`+/g) ?? []).map((run) => run.length));
  const fence = "`".repeat(Math.max(3, longestRun + 1));
  const info = language === kPlainLanguage ? "" : language;
  return fence + info + "\n" + (code ? code + "\n" : "") + fence;
}

function renderTable(content: unknown): string | null {
  const rows = (content as { rows?: { cells: (Cell | InlineItem[])[] }[] } | undefined)?.rows ?? [];
  if (!rows.length) return null;
  const columns = Math.max(...rows.map((row) => row.cells.length));
  const cellText = (cell: Cell | InlineItem[] | undefined) =>
    renderInline(Array.isArray(cell) ? cell : cell?.content ?? []).replace(/\n/g, " ").replace(/\|/g, "\\|");
  const line = (cells: string[]) => "| " + cells.join(" | ") + " |";
  const aligns = Array.from({ length: columns }, (_, column) => {
    const cell = rows[0].cells[column];
    const alignment = cell && !Array.isArray(cell) ? cell.props?.textAlignment : "left";
    return alignment === "center" ? ":---:" : alignment === "right" ? "---:" : "---";
  });
  const body = rows.map((row) => line(Array.from({ length: columns }, (_, column) => cellText(row.cells[column]))));
  return [body[0], line(aligns), ...body.slice(1)].join("\n");
}

type Mark = "strike" | "bold" | "italic";
const kMarks: Mark[] = ["strike", "bold", "italic"];
const kDelimiters: Record<Mark, string> = { strike: "~~", bold: "**", italic: "*" };

// Inline items as Markdown. Emphasis stays open across items that share it, and spaces at its
// edges are moved outside the delimiters, where Markdown requires them.
function renderInline(items: InlineItem[]): string {
  let out = "";
  let open: Mark[] = [];
  let pendingSpace = "";
  const emit = (marks: Mark[], text: string) => {
    const keep = open.findIndex((mark) => !marks.includes(mark));
    if (keep >= 0) {
      out += open.slice(keep).reverse().map((mark) => kDelimiters[mark]).join("");
      open = open.slice(0, keep);
    }
    const [, lead, core, trail] = /^(\s*)([\s\S]*?)(\s*)$/.exec(text)!;
    out += pendingSpace + lead;
    pendingSpace = trail;
    if (!core) return;
    for (const mark of marks) {
      if (!open.includes(mark)) {
        out += kDelimiters[mark];
        open.push(mark);
      }
    }
    out += core;
  };
  for (const item of items) {
    if (item.type === "link" && isSafeLinkHref(item.href)) {
      emit([], "[" + renderInline(item.content) + "](" + destination(item.href) + ")");
      continue;
    }
    for (const text of item.type === "link" ? item.content : [item]) {
      const marks = kMarks.filter((mark) => text.styles?.[mark]);
      emit(marks, text.styles?.code ? codeSpan(text.text) : escapeText(text.text, out === "" || out.endsWith("\n")));
    }
  }
  emit([], "");
  return out + pendingSpace;
}

function codeSpan(code: string): string {
  const longestRun = Math.max(0, ...(code.match(/`+/g) ?? []).map((run) => run.length));
  const ticks = "`".repeat(longestRun + 1);
  const pad = code.startsWith("`") || code.endsWith("`") ? " " : "";
  return ticks + pad + code + pad + ticks;
}

function destination(address: string): string {
  return address.trim().replace(/ /g, "%20").replace(/\(/g, "%28").replace(/\)/g, "%29");
}

// Escapes the characters that would turn plain text into Markdown syntax; `atLineStart` also
// guards the block markers that only count at the start of a line.
function escapeText(text: string, atLineStart: boolean): string {
  const escaped = text
    .replace(/[\\`*[\]~]/g, "\\$&")
    .replace(/(?<![\p{L}\p{N}])_|_(?![\p{L}\p{N}])/gu, "\\_")
    .replace(/&(?=#?\w+;)/g, "\\&")
    .replace(/<(?=[A-Za-z/!?])/g, "\\<");
  return escaped.replace(/(^|\n)([ \t]*)(#|>|-|\+|=|\d+(?=[.)]))/g, (match: string, newline: string, space: string, marker: string, offset: number) =>
    offset === 0 && !atLineStart ? match : newline + space + (/^\d/.test(marker) ? marker + "\\" : "\\" + marker));
}
