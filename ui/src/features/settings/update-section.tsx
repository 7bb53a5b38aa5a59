// The update card of the profile page: on the desktop, the running version, a check of the
// release feed with its status, the release found (version, date, notes), its download with a
// progress bar (or one downloaded earlier), the restart that installs it, and whether releases are installed automatically
// as soon as a check finds one. An install the host cannot update itself (one made by the
// system's package manager) says why and offers no check. Elsewhere, a line saying updates
// belong to the desktop edition.
import { useCallback, useEffect, useReducer, useState } from "react";
import { Download, RefreshCw, RotateCcw } from "lucide-react";
import { toast } from "sonner";
import { invoke } from "../../bridge";
import type { UpdateFound, UpdaterStatus } from "../../bridge/methods";
import { Button } from "../../components/ui/button";
import { Card } from "../../components/ui/card";
import { Switch } from "../../components/ui/switch";
import { ProgressBar } from "../dashboard/progress-bar";
import { failureText } from "../profile/failure-text";
import { kAnchorClass, kMutedText, kTileClass } from "../profile/section-styles";
import {
  checkFailureText, downloadFailureText, kInitialUpdateCard, kStatusText, progressText, releaseDateText, updateCardReducer,
  type UpdateCardState,
} from "../updater/update-card-state";
import { readAutoInstall, storeAutoInstall } from "../updater/update-storage";
import { checkForUpdates, downloadAndInstall, getCurrentVersion, isDesktop, type UpdateInfo } from "../updater/updater";

const kTitle = "Mise a jour de l'application";

export function UpdateSection() {
  if (isDesktop()) return <DesktopUpdateCard />;
  return (
    <section id="updates" aria-label={kTitle}
      className={"rounded-lg border border-slate-200 bg-white p-5 shadow-sm dark:border-slate-700 dark:bg-slate-900 " + kAnchorClass}>
      <p className={kMutedText}>Les options de mise a jour automatique sont uniquement disponibles sur la version desktop.</p>
    </section>
  );
}

// The running version (undefined while asking, null when it cannot be read) and what the
// host allows (null until known or when it cannot be asked); `onStaged` hears of a release
// already downloaded before.
function useInstallFacts(onStaged: () => void): { version: string | null | undefined; status: UpdaterStatus | null } {
  const [version, setVersion] = useState<string | null | undefined>(undefined);
  const [status, setStatus] = useState<UpdaterStatus | null>(null);
  useEffect(() => {
    let live = true;
    void getCurrentVersion().then((read) => live && setVersion(read));
    invoke("updater.status")
      .then((read) => {
        if (!live) return;
        setStatus(read);
        if (read.staged) onStaged();
      })
      .catch((error) => console.warn("[Updater] Failed to read the update status:", error));
    return () => { live = false; };
  }, [onStaged]);
  return { version, status };
}

function DesktopUpdateCard() {
  const [state, dispatch] = useReducer(updateCardReducer, kInitialUpdateCard);
  const onStaged = useCallback(() => dispatch({ type: "downloaded" }), []);
  const { version, status } = useInstallFacts(onStaged);
  const [autoInstall, setAutoInstall] = useState(() => readAutoInstall(localStorage));
  const [restarting, setRestarting] = useState(false);
  const unsupported = status?.supported === false;
  const busy = state.phase === "checking" || state.phase === "downloading";

  async function install(update: UpdateFound | null) {
    dispatch({ type: "downloadStarted" });
    try {
      await downloadAndInstall(update, (progress) => dispatch({ type: "progress", progress }));
      dispatch({ type: "downloaded" });
      toast.success("Mise a jour telechargee. Installation en cours...");
    } catch (error) {
      console.warn("[Updater] Download failed:", error);
      const text = downloadFailureText(error);
      dispatch({ type: "failed", error: text });
      toast.error(text);
    }
  }

  async function check() {
    dispatch({ type: "checkStarted" });
    try {
      const result = await checkForUpdates();
      dispatch({ type: "checked", result });
      if (result.available && autoInstall) await install(result.update);
    } catch (error) {
      console.warn("[Updater] Check failed:", error);
      dispatch({ type: "failed", error: checkFailureText(error) });
    }
  }

  async function restart() {
    setRestarting(true);
    try {
      await invoke("updater.restart");
    } catch (error) {
      console.warn("[Updater] Restart failed:", error);
      toast.error(failureText(error, "Impossible de redémarrer l'application."));
      setRestarting(false);
    }
  }

  function chooseAutoInstall(on: boolean) {
    setAutoInstall(on);
    storeAutoInstall(localStorage, on);
  }

  return (
    <Card id="updates" className={kAnchorClass} title={kTitle} headingLevel={3}
      description="Verifiez et installez les nouvelles versions de Quillmark.">
      <div className="space-y-4">
        <div className={kTileClass}>
          <p className={kMutedText}>Version actuelle</p>
          <p className="text-lg font-semibold text-slate-900 dark:text-slate-100">
            {version === undefined ? "Chargement..." : version ?? "Version inconnue"}
          </p>
          {unsupported && status.reason && <p className="mt-2 text-sm text-amber-700 dark:text-amber-400">{status.reason}</p>}
        </div>
        <div className="flex flex-wrap items-center gap-3">
          <Button variant="secondary" disabled={busy || unsupported} onClick={() => void check()}>
            <RefreshCw aria-hidden className={"h-4 w-4 " + (state.phase === "checking" ? "animate-spin" : "")} />
            Verifier les mises a jour
          </Button>
          <StatusLine state={state} />
        </div>
        {state.info && state.phase !== "upToDate" && <ReleaseDetails info={state.info} />}
        {state.phase === "available" && !autoInstall && (
          <Button onClick={() => void install(state.update)}>
            <Download aria-hidden className="h-4 w-4" />
            Telecharger et installer
          </Button>
        )}
        {state.phase === "downloading" && state.progress && (
          <div className="space-y-1">
            <ProgressBar label="Telechargement en cours" percent={state.progress.percent} />
            <p className={"tabular-nums " + kMutedText}>{progressText(state.progress)}</p>
          </div>
        )}
        {state.phase === "downloaded" && (
          <div className="flex flex-wrap items-center gap-3">
            <p className="text-sm text-slate-800 dark:text-slate-200">La nouvelle version sera installée au prochain démarrage.</p>
            <Button disabled={restarting} onClick={() => void restart()}>
              <RotateCcw aria-hidden className="h-4 w-4" />
              Redémarrer maintenant
            </Button>
          </div>
        )}
        <Switch label="Installer automatiquement" checked={autoInstall} onChange={chooseAutoInstall}
          description="Telecharge et installe automatiquement les nouvelles versions." />
      </div>
    </Card>
  );
}

function StatusLine({ state }: { state: UpdateCardState }) {
  if (state.phase === "error") {
    return (
      <div role="alert" className="text-sm">
        <p className="font-medium text-red-700 dark:text-red-400">{kStatusText.error}</p>
        {state.error && <p className="text-red-600 dark:text-red-400">{state.error}</p>}
      </div>
    );
  }
  return <p role="status" className={kMutedText}>{kStatusText[state.phase]}</p>;
}

function ReleaseDetails({ info }: { info: UpdateInfo }) {
  const date = releaseDateText(info.releaseDate);
  return (
    <dl className={"space-y-2 text-sm " + kTileClass}>
      <div>
        <dt className="text-slate-600 dark:text-slate-400">Nouvelle version</dt>
        <dd className="font-semibold text-slate-900 dark:text-slate-100">{info.version}</dd>
      </div>
      {date && (
        <div>
          <dt className="sr-only">Date de publication</dt>
          <dd className="text-slate-700 dark:text-slate-300">Publiee le {date}</dd>
        </div>
      )}
      {info.releaseNotes && (
        <div>
          <dt className="text-slate-600 dark:text-slate-400">Notes de version</dt>
          <dd className="whitespace-pre-wrap text-slate-800 dark:text-slate-200">{info.releaseNotes}</dd>
        </div>
      )}
    </dl>
  );
}
