// "/analytics": productivity figures computed on the machine from the user's tasks (see
// AnalyticsDashboard), under the page's heading; the window is titled "Analytics | Quillmark".
import { useDocumentTitle } from "../../app/document-title";
import { AnalyticsDashboard } from "./analytics-dashboard";

export function AnalyticsPage() {
  useDocumentTitle("Analytics | Quillmark");
  return (
    <div className="flex flex-col gap-6">
      <div>
        <h1 className="text-2xl font-bold text-slate-900 dark:text-slate-100">Analytics</h1>
        <p className="text-slate-600 dark:text-slate-400">Suivez votre productivité et obtenez des insights personnalisés</p>
      </div>
      <AnalyticsDashboard />
    </div>
  );
}
