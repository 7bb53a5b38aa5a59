// The block editor as the rest of the app mounts it: loaded on demand, so that pages without
// an open editor do not carry it, with a short loading line until it is there. A stored block
// document the editor cannot show (written by another client, damaged) does not take the page
// down: the editor starts again from the note's Markdown.
import { Component, lazy, Suspense, type ReactNode } from "react";
import type { BlockEditorProps } from "./block-editor";

const BlockEditor = lazy(() => import("./block-editor"));

export function LazyBlockEditor(props: BlockEditorProps) {
  return (
    <Suspense fallback={<p role="status" className="text-sm text-slate-500 dark:text-slate-400">Chargement de l'éditeur...</p>}>
      <FallBackOnError fallback={<FallBackOnError fallback={<UnreadableNote />}><BlockEditor {...props} initialBlocks={null} /></FallBackOnError>}>
        <BlockEditor {...props} />
      </FallBackOnError>
    </Suspense>
  );
}

class FallBackOnError extends Component<{ fallback: ReactNode; children: ReactNode }, { failed: boolean }> {
  state = { failed: false };

  static getDerivedStateFromError() {
    return { failed: true };
  }

  componentDidCatch(error: unknown) {
    console.error("[BlockEditor] Cannot show the document:", error);
  }

  render() {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}

function UnreadableNote() {
  return <p role="alert" className="text-sm text-red-600 dark:text-red-400">Impossible d'afficher le contenu de cette note.</p>;
}
