// The block document's shapes (the block editor's default schema) and the builders that make
// complete blocks with the editor's default props, so that blocks parsed from Markdown look
// like the ones the editor itself produces. Type-only use of the editor package. Pure.
import type {
  Block, DefaultInlineContentSchema, DefaultStyleSchema, InlineContent, StyledText, Styles, TableCell,
} from "@blocknote/core";
import { newUuid } from "../notes/uuid";

export type { Block };
export type InlineItem = InlineContent<DefaultInlineContentSchema, DefaultStyleSchema>;
export type TextItem = StyledText<DefaultStyleSchema>;
export type TextStyles = Styles<DefaultStyleSchema>;
export type Cell = TableCell<DefaultInlineContentSchema, DefaultStyleSchema>;
export type Alignment = Cell["props"]["textAlignment"];

// The code block's language when none is given.
export const kPlainLanguage = "text";

const colours = { backgroundColor: "default", textColor: "default" };
const textBlock = { ...colours, textAlignment: "left" };
const defaultProps: Record<string, Record<string, unknown>> = {
  paragraph: textBlock,
  bulletListItem: textBlock,
  toggleListItem: textBlock,
  numberedListItem: textBlock,
  checkListItem: { ...textBlock, checked: false },
  heading: { ...textBlock, level: 1, isToggleable: false },
  quote: colours,
  codeBlock: { language: kPlainLanguage },
  table: { textColor: "default" },
  image: { textAlignment: "left", backgroundColor: "default", name: "", url: "", caption: "", showPreview: true },
  divider: {},
};

// A complete block of `type` with the default props overridden by `props`.
export function makeBlock(type: string, props: Record<string, unknown> = {}, content: unknown = [],
  children: Block[] = []): Block {
  return { id: newUuid(), type, props: { ...defaultProps[type], ...props }, content, children } as Block;
}

export function textItem(text: string, styles: TextStyles = {}): TextItem {
  return { type: "text", text, styles };
}

export function makeCell(content: InlineItem[], textAlignment: Alignment = "left"): Cell {
  return { type: "tableCell", props: { ...colours, textAlignment, colspan: 1, rowspan: 1 }, content };
}

export const kListTypes = new Set(["bulletListItem", "numberedListItem", "checkListItem", "toggleListItem"]);
