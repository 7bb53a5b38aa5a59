// Makes a block document safe to show whatever wrote it (another user's shared note, the AI, an
// old device): links to addresses other than http(s)/mailto become their plain text, and media
// blocks with an address other than http(s) lose it. Everything else is kept as it is. Pure.
import type { Block } from "./block-shapes";
import { isSafeImageUrl, isSafeLinkHref } from "./safe-url";

const kMediaTypes = new Set(["image", "video", "audio", "file"]);

type Item = { type?: unknown; href?: unknown; content?: unknown; [key: string]: unknown };

function safeInline(items: unknown): unknown {
  if (!Array.isArray(items)) return items;
  return items.flatMap((item: Item) => {
    if (item?.type !== "link") return [item];
    if (typeof item.href === "string" && isSafeLinkHref(item.href)) return [item];
    return Array.isArray(item.content) ? (item.content as unknown[]) : [];
  });
}

function safeContent(content: unknown): unknown {
  if (Array.isArray(content)) return safeInline(content);
  const table = content as { type?: unknown; rows?: { cells?: unknown[] }[] } | null;
  if (table?.type !== "tableContent" || !Array.isArray(table.rows)) return content;
  return {
    ...table,
    rows: table.rows.map((row) => ({
      ...row,
      cells: (row.cells ?? []).map((cell) => {
        if (Array.isArray(cell)) return safeInline(cell);
        const full = cell as { content?: unknown } | null;
        return full && typeof full === "object" ? { ...full, content: safeInline(full.content) } : cell;
      }),
    })),
  };
}

export function safeBlocks(blocks: Block[]): Block[] {
  return blocks.map((block) => {
    const props = block.props as Record<string, unknown>;
    const unsafeMedia = kMediaTypes.has(block.type) && typeof props?.url === "string" && props.url !== ""
      && !isSafeImageUrl(props.url);
    return {
      ...block,
      props: unsafeMedia ? { ...props, url: "" } : block.props,
      content: safeContent(block.content),
      children: Array.isArray(block.children) ? safeBlocks(block.children) : block.children,
    } as Block;
  });
}
