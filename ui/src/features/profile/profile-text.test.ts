import { describe, expect, it } from "vitest";
import type { Activity, SignIn } from "../../bridge/methods";
import { activityHistory, activityLabel, deviceText, failureReasonText, kFailedSignIn } from "./activity-text";
import { activeAnchor, sectionOf } from "./profile-sections";
import { securitySummary } from "./security-summary";

const signIn = (id: string, created_at: string, fields: Partial<SignIn> = {}): SignIn => ({
  id, status: "success", failure_reason: null, ip_address: "203.0.113.7", user_agent: "Mozilla/5.0",
  device_name: "Linux", device_type: "desktop", browser: "Chrome", os: "Linux", is_suspicious: false, created_at, ...fields,
});

const activity = (id: string, created_at: string, fields: Partial<Activity> = {}): Activity => ({
  id, activity_type: "preferences_updated", description: "Préférences modifiées", metadata: null,
  ip_address: null, user_agent: null, is_suspicious: false, created_at, ...fields,
});

describe("activityLabel", () => {
  it.each([
    ["login", "Connexion"],
    ["logout", "Déconnexion"],
    ["password_change", "Changement de mot de passe"],
    ["email_change", "Changement d'email"],
    ["account_deletion", "Suppression de compte"],
    ["task_created", "Tâche créée"],
    ["task_updated", "Tâche modifiée"],
    ["task_deleted", "Tâche supprimée"],
    ["note_created", "Note créée"],
    ["note_updated", "Note modifiée"],
    ["note_deleted", "Note supprimée"],
    ["folder_created", "Dossier créé"],
    ["folder_updated", "Dossier modifié"],
    ["folder_deleted", "Dossier supprimé"],
    ["data_exported", "Données exportées"],
    ["api_key_updated", "Clé API mise à jour"],
    ["preferences_updated", "Préférences mises à jour"],
    ["security_alert", "Alerte de sécurité"],
    ["board_archived", "board_archived"],
    ["toString", "toString"],
  ])("%s → %s", (type, label) => {
    expect(activityLabel(type)).toBe(label);
  });
});

describe("deviceText", () => {
  it.each([
    [{ browser: "Firefox", os: "Windows", device_type: "desktop" }, "Firefox sur Windows (desktop)"],
    [{ browser: "Unknown Browser", os: "Unknown OS", device_type: "unknown" }, "Appareil inconnu"],
    [{ browser: null, os: "iOS", device_type: "mobile" }, "iOS (mobile)"],
  ])("%j → %s", (fields, text) => {
    expect(deviceText(fields)).toBe(text);
  });
});

describe("failureReasonText", () => {
  it.each([
    ["invalid_credentials", "Identifiants invalides"],
    ["email_not_confirmed", "Adresse e-mail non confirmée"],
    ["rate_limited", "Trop de tentatives"],
    ["account_locked", "account_locked"],
    [null, null],
  ])("%j → %j", (reason, text) => {
    expect(failureReasonText(reason)).toBe(text);
  });
});

describe("activityHistory", () => {
  it("merges activities and sign-ins newest first and cuts at the limit", () => {
    const { entries, hasMore } = activityHistory(
      [activity("a1", "2026-01-03T10:00:00.000Z"), activity("a2", "2026-01-01T10:00:00.000Z")],
      [signIn("s1", "2026-01-04T10:00:00.000Z"), signIn("s2", "2026-01-02T10:00:00.000Z", { status: "failure", failure_reason: "invalid_credentials" })],
      3,
    );
    expect(entries.map((e) => [e.key, e.label])).toEqual([
      ["sign-in-s1", "Connexion"],
      ["activity-a1", "Préférences mises à jour"],
      ["sign-in-s2", kFailedSignIn],
    ]);
    expect(entries[2].description).toBe("Chrome sur Linux (desktop) — Identifiants invalides");
    expect(hasMore).toBe(false);
  });

  it("offers more while either list came back full", () => {
    expect(activityHistory([activity("a", "2026-01-01T00:00:00.000Z")], [], 1).hasMore).toBe(true);
    expect(activityHistory([], [signIn("s", "2026-01-01T00:00:00.000Z")], 1).hasMore).toBe(true);
    expect(activityHistory([], [], 20).hasMore).toBe(false);
  });
});

describe("securitySummary", () => {
  it("counts successes, flagged sign-ins and failures, and finds the newest success", () => {
    const summary = securitySummary([
      signIn("old", "2026-01-01T08:00:00.000Z"),
      signIn("new", "2026-01-05T08:00:00.000Z", { ip_address: null }),
      signIn("flagged", "2026-01-03T08:00:00.000Z", { is_suspicious: true }),
      signIn("failed", "2026-01-06T08:00:00.000Z", { status: "failure", failure_reason: "rate_limited" }),
    ], []);
    expect(summary).toMatchObject({ signInCount: 3, flaggedCount: 1, failedCount: 1 });
    expect(summary.lastSignIn?.id).toBe("new");
    expect(summary.alerts.map((a) => [a.title, a.reason])).toEqual([
      ["Tentative de connexion échouée", "Trop de tentatives"],
      ["Connexion suspecte", null],
    ]);
  });

  it("lists flagged activities with their reason, a login as a suspicious sign-in, at most ten alerts", () => {
    const flagged = [
      activity("login", "2026-02-02T00:00:00.000Z", { activity_type: "login", is_suspicious: true, metadata: { reason: "Nouveau pays" } }),
      activity("other", "2026-02-01T00:00:00.000Z", { activity_type: "email_change", is_suspicious: true }),
    ];
    const failures = Array.from({ length: 12 }, (_, i) => signIn("f" + i, `2026-01-${String(i + 1).padStart(2, "0")}T00:00:00.000Z`, { status: "failure" }));
    const summary = securitySummary(failures, flagged);
    expect(summary.alerts).toHaveLength(10);
    expect(summary.alerts.slice(0, 2).map((a) => [a.title, a.reason])).toEqual([["Connexion suspecte", "Nouveau pays"], ["email_change", null]]);
    expect(summary.lastSignIn).toBeNull();
  });
});

describe("profile anchors", () => {
  it.each([
    ["", "overview", "overview"],
    ["#security-audit", "security-audit", "security"],
    ["#data", "data", "data"],
    ["#inconnu", "overview", "overview"],
    ["#updates", "updates", "updates"],
    ["#ai-keys", "ai-keys", "ai"],
    ["#ai-usage", "ai-usage", "ai"],
    ["#ai-models", "ai-models", "ai"],
    ["#appearance", "appearance", "appearance"],
  ])("fragment %j marks %s inside %s", (hash, anchor, section) => {
    expect(activeAnchor(hash)).toBe(anchor);
    expect(sectionOf(anchor)).toBe(section);
  });
});
