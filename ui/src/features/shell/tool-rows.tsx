// The rows of tools the header's "Outils" menu and the side panel share: AI credits,
// connection, synchronisation and theme, each under its label, then the install button.
import type { ReactNode } from "react";
import { PWAInstallButton } from "../pwa/pwa-install-button";
import { ConnectionIndicator } from "../sync/connection-indicator";
import { SyncControl } from "../sync/sync-control";
import { CreditBadge } from "./credit-badge";
import { ThemeButton } from "./theme-button";

export interface ToolLabels {
  credits: string;
  connection: string;
  sync: string;
  theme: string;
}

export const wideToolLabels: ToolLabels = { credits: "Crédits IA", connection: "Connexion", sync: "Synchronisation", theme: "Thème" };
export const narrowToolLabels: ToolLabels = { credits: "Crédits IA", connection: "Status", sync: "Sync", theme: "Thème" };

function Row({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-4 px-2 py-1.5">
      <span className="text-sm text-slate-600 dark:text-slate-300">{label}</span>
      {children}
    </div>
  );
}

export function ToolRows({ labels, drawn }: { labels: ToolLabels; drawn: boolean }) {
  return (
    <>
      <Row label={labels.credits}><CreditBadge /></Row>
      <Row label={labels.connection}><ConnectionIndicator /></Row>
      <Row label={labels.sync}><SyncControl /></Row>
      <Row label={labels.theme}><ThemeButton drawn={drawn} /></Row>
      <PWAInstallButton />
    </>
  );
}
