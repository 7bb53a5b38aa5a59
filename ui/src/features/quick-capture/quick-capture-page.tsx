// "/quick-capture": the capture form alone in a centred box, meant for a small window of its
// own (no header, no navigation). `?type=note` captures a note; anything else a task.
import { useSearchParams } from "react-router";
import { captureKindFrom } from "./capture-record";
import { QuickCaptureForm } from "./quick-capture-form";

export function QuickCapturePage() {
  const [params] = useSearchParams();
  return (
    <main className="flex min-h-screen items-center justify-center bg-slate-50 p-4 dark:bg-slate-950">
      <div className="w-full max-w-md rounded-lg border border-slate-200 bg-white p-6 shadow-lg dark:border-slate-700 dark:bg-slate-900">
        <QuickCaptureForm kind={captureKindFrom(params.get("type"))} />
      </div>
    </main>
  );
}
