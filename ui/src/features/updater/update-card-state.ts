// The rules of the settings page's update card: its states (idle, checking, a release available,
// downloading with its progress, downloaded, up to date, failed) moved by what happens, the
// status line of each state, the progress and release date as written, and the text of a
// failure. Pure.
import { format, isValid, parseISO } from "date-fns";
import { fr } from "date-fns/locale";
import type { UpdateFound } from "../../bridge/methods";
import { failureText } from "../profile/failure-text";
import type { DownloadProgress } from "./download-progress";
import type { UpdateCheck, UpdateInfo } from "./updater";

export type UpdatePhase = "idle" | "checking" | "available" | "downloading" | "downloaded" | "upToDate" | "error";

export interface UpdateCardState {
  phase: UpdatePhase;
  update: UpdateFound | null;
  info: UpdateInfo | null;
  progress: DownloadProgress | null;
  error: string | null;
}

export type UpdateCardAction =
  | { type: "checkStarted" }
  | { type: "checked"; result: UpdateCheck }
  | { type: "downloadStarted" }
  | { type: "progress"; progress: DownloadProgress }
  | { type: "downloaded" }
  | { type: "failed"; error: string };

export const kInitialUpdateCard: UpdateCardState = { phase: "idle", update: null, info: null, progress: null, error: null };

export const kStatusText: Record<UpdatePhase, string> = {
  idle: "Aucune verification recente",
  checking: "Verification en cours...",
  available: "Mise a jour disponible",
  downloading: "Telechargement en cours",
  downloaded: "Mise a jour telechargee",
  upToDate: "Votre application est a jour",
  error: "Erreur de mise a jour",
};

export function updateCardReducer(state: UpdateCardState, action: UpdateCardAction): UpdateCardState {
  switch (action.type) {
    case "checkStarted":
      return { ...kInitialUpdateCard, phase: "checking" };
    case "checked":
      return action.result.available
        ? { ...state, phase: "available", update: action.result.update, info: action.result.info, progress: null }
        : { ...kInitialUpdateCard, phase: "upToDate" };
    case "downloadStarted":
      return { ...state, phase: "downloading", progress: null, error: null };
    case "progress":
      return { ...state, progress: action.progress };
    case "downloaded":
      return { ...state, phase: "downloaded" };
    case "failed":
      return { ...state, phase: "error", error: action.error };
  }
}

export const checkFailureText = (error: unknown) => failureText(error, "Echec de la verification.");
export const downloadFailureText = (error: unknown) => failureText(error, "Echec du telechargement.");

const megabytes = (bytes: number) => Math.round(bytes / 1024 / 1024);

// "42% - 3MB / 10MB".
export function progressText(progress: DownloadProgress): string {
  return `${Math.round(progress.percent)}% - ${megabytes(progress.transferred)}MB / ${megabytes(progress.total)}MB`;
}

// "3 mars 2025"; "" for a missing or unreadable date.
export function releaseDateText(date: string | null): string {
  const parsed = date ? parseISO(date) : null;
  return parsed && isValid(parsed) ? format(parsed, "d MMMM yyyy", { locale: fr }) : "";
}
