// BlockEditor: a note's block editor (headings, lists, check items, tables, code, media), with
// the editor's own French menus and toolbars. Starts from the given blocks, else from the given
// Markdown, else from one empty paragraph, or, given a collaboration, shows the shared document
// (a Yjs fragment) with the others' cursors; reports every change as the block envelope and its
// Markdown rendering. Follows the page's light or dark theme, takes the focus once shown, and
// opens only web and mail links, in a new browsing context. Loaded on demand (React.lazy).
import "@blocknote/mantine/style.css";
import { useEffect, useImperativeHandle, useRef, useState, type MouseEvent, type Ref } from "react";
import { fr } from "@blocknote/core/locales";
import { withCollaboration, type CollaborationUser } from "@blocknote/core/yjs";
import { BlockNoteView } from "@blocknote/mantine";
import { useCreateBlockNote } from "@blocknote/react";
import type { Awareness } from "y-protocols/awareness";
import type * as Y from "yjs";
import { useTheme } from "../theme/use-theme";
import { blocksToMarkdown, markdownToBlocks, serializeBlocks, type Block, type BlockEnvelope } from "./markdown-blocks";
import { safeBlocks } from "./safe-blocks";
import { isSafeLinkHref } from "./safe-url";

const kFocusDelayMs = 100;

// What a note's view can do with a mounted editor.
export interface BlockEditorHandle {
  // Adds `blocks` at the end of the document (in place of a lone empty paragraph).
  appendBlocks: (blocks: Block[]) => void;
}

// A document shared with other people: its Yjs fragment, the awareness that carries the
// cursors, and how this user appears to the others.
export interface EditorCollaboration {
  fragment: Y.XmlFragment;
  awareness: Awareness;
  user: CollaborationUser;
}

export interface BlockEditorProps {
  initialBlocks?: Block[] | null;
  initialMarkdown?: string | null;
  onChange?: (envelope: BlockEnvelope, markdown: string) => void;
  editable?: boolean;
  // The accessible name of the editing area.
  label?: string;
  ref?: Ref<BlockEditorHandle>;
  // When given, the document comes from it and the starting blocks and Markdown are unused.
  collaboration?: EditorCollaboration;
}

// The starting document: the blocks when there are some, else the parsed Markdown, else none
// (the editor then starts with one empty paragraph).
function startingBlocks(blocks: Block[] | null | undefined, markdown: string | null | undefined): Block[] | undefined {
  if (blocks?.length) return safeBlocks(blocks);
  try {
    const parsed = markdownToBlocks(markdown ?? "");
    return parsed.length ? parsed : undefined;
  } catch {
    return undefined;
  }
}

function openLinkSafely(href: string | null): void {
  if (href && isSafeLinkHref(href)) window.open(href, "_blank", "noopener,noreferrer");
}

export function BlockEditor({
  initialBlocks, initialMarkdown, onChange, editable = true, label = "Contenu de la note", ref, collaboration,
}: BlockEditorProps) {
  const [initialContent] = useState(() => (collaboration ? undefined : startingBlocks(initialBlocks, initialMarkdown)));
  // Links are opened by the click handler below, in every mode; the editor's own opening is off.
  const options = {
    dictionary: fr, links: { isValidLink: isSafeLinkHref, onClick: () => true },
    domAttributes: { editor: { "aria-label": label } },
  };
  const editor = useCreateBlockNote(collaboration
    ? withCollaboration({
        ...options,
        collaboration: { fragment: collaboration.fragment, user: collaboration.user, provider: { awareness: collaboration.awareness } },
      })
    : { ...options, initialContent });
  const { resolvedTheme } = useTheme();
  const reportChange = useRef(onChange);
  useEffect(() => {
    reportChange.current = onChange;
  }, [onChange]);

  useImperativeHandle(ref, () => ({
    appendBlocks: (added) => {
      if (!added.length) return;
      const blocks = safeBlocks(added);
      const document = editor.document;
      const last = document[document.length - 1];
      if (document.length === 1 && isEmptyParagraph(last)) editor.replaceBlocks([last], blocks);
      else editor.insertBlocks(blocks, last, "after");
    },
  }), [editor]);

  useEffect(() => {
    if (!editable) return;
    // Unless the user has already put the focus somewhere else (the title, the tag bar).
    const timer = setTimeout(() => {
      const focused = document.activeElement;
      if (!focused || focused === document.body) editor.focus();
    }, kFocusDelayMs);
    return () => clearTimeout(timer);
  }, [editor, editable]);

  function changed() {
    if (!editable) return;
    const document = editor.document;
    reportChange.current?.(serializeBlocks(document), blocksToMarkdown(document));
  }

  // A click below the document puts the cursor at its end.
  function focusEnd(event: MouseEvent<HTMLDivElement>) {
    if (!editable || event.target !== event.currentTarget) return;
    const document = editor.document;
    editor.setTextCursorPosition(document[document.length - 1], "end");
    editor.focus();
  }

  function openLink(event: MouseEvent<HTMLDivElement>) {
    const link = (event.target as Element).closest?.("a[href]");
    if (!link || !event.currentTarget.contains(link)) return;
    event.preventDefault();
    openLinkSafely(link.getAttribute("href"));
  }

  // The editor's own background gives way to the page's, in both themes.
  return (
    <div data-testid="block-editor" onClick={focusEnd} onClickCapture={openLink}
      className={"rounded-lg border [&_.bn-editor]:bg-transparent! border-slate-200 bg-white py-4 dark:border-slate-700 dark:bg-slate-900 " +
        (editable ? "min-h-[50vh] cursor-text pb-24" : "")}>
      <BlockNoteView editor={editor} editable={editable} theme={resolvedTheme} onChange={changed}
        className="cursor-auto" />
    </div>
  );
}

function isEmptyParagraph(block: Block | undefined): boolean {
  return block?.type === "paragraph" && !(block.content as unknown[]).length && !block.children.length;
}

export default BlockEditor;
