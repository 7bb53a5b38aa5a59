// The block editor as the rest of the app mounts it: loaded on demand, so that pages without
// an open editor do not carry it, with a short loading line until it is there.
import { lazy, Suspense } from "react";
import type { BlockEditorProps } from "./block-editor";

const BlockEditor = lazy(() => import("./block-editor"));

export function LazyBlockEditor(props: BlockEditorProps) {
  return (
    <Suspense fallback={<p role="status" className="text-sm text-slate-500 dark:text-slate-400">Chargement de l'éditeur...</p>}>
      <BlockEditor {...props} />
    </Suspense>
  );
}
