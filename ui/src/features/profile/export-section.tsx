// "Export de données": the user's tasks and notes as one JSON file or two CSV files, made by
// the core from the backend's rows and saved through the browser. A bar follows the core's
// progress while an export runs; both buttons wait for it.
import { useEffect, useState } from "react";
import { Download } from "lucide-react";
import { toast } from "sonner";
import { invoke, subscribe } from "../../bridge";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { saveFile } from "../../lib/save-file";
import { failureText } from "./failure-text";
import { kAnchorClass, kMutedText } from "./section-styles";

type Format = "json" | "csv";

const successText: Record<Format, string> = {
  json: "Données exportées en JSON",
  csv: "Données exportées en CSV (2 fichiers)",
};

export function ExportSection() {
  const [running, setRunning] = useState(false);
  const [progress, setProgress] = useState<{ done: number; total: number } | null>(null);
  useEffect(() => subscribe("account.exportProgress", setProgress), []);

  async function exportData(format: Format) {
    setRunning(true);
    setProgress(null);
    try {
      const files = await invoke("account.exportData", { format });
      files.forEach((file) => saveFile(file.fileName, file.mimeType, file.content));
      toast.success(successText[format]);
    } catch (error) {
      console.error("[Profile] Error exporting data:", error);
      toast.error(failureText(error, "Erreur lors de l'export"));
    } finally {
      setRunning(false);
      setProgress(null);
    }
  }

  const label = (text: string) => (running ? "Export..." : text);
  return (
    <Card id="data" className={kAnchorClass} title="Export de données"
      description="Exportez toutes vos données (tâches et notes) dans le format de votre choix.">
      <div className="flex flex-wrap gap-2">
        <Button variant="secondary" disabled={running} onClick={() => void exportData("json")}>
          <Download aria-hidden className="h-4 w-4" />
          {label("Exporter en JSON")}
        </Button>
        <Button variant="secondary" disabled={running} onClick={() => void exportData("csv")}>
          <Download aria-hidden className="h-4 w-4" />
          {label("Exporter en CSV")}
        </Button>
      </div>
      {running && <ExportProgress progress={progress} />}
    </Card>
  );
}

function ExportProgress({ progress }: { progress: { done: number; total: number } | null }) {
  const percent = progress && progress.total > 0 ? Math.min(100, Math.round((progress.done / progress.total) * 100)) : null;
  return (
    <div className="mt-4 max-w-md">
      <div role="progressbar" aria-label="Progression de l'export" aria-valuemin={0} aria-valuemax={100}
        aria-valuenow={percent ?? undefined}
        className="h-2 overflow-hidden rounded-full bg-slate-200 dark:bg-slate-700">
        <div className={"h-full rounded-full bg-blue-600 transition-[width] " + (percent === null ? "w-1/3 animate-pulse" : "")}
          style={percent === null ? undefined : { width: percent + "%" }} />
      </div>
      {progress && <p className={"mt-1 " + kMutedText}>{progress.done} / {progress.total}</p>}
    </div>
  );
}
