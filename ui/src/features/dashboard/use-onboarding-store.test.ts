import { describe, expect, it } from "vitest";
import type { StateStorage } from "zustand/middleware";
import {
  createOnboardingStore, kOnboardingKey, kSeenTourKey, openFirstWelcomeTour, welcomeTourDue,
} from "./use-onboarding-store";

// A local storage kept in a Map, for the store and the "seen the tour" mark.
function memoryStorage(entries: Record<string, string> = {}) {
  const items = new Map(Object.entries(entries));
  const storage: StateStorage & Pick<Storage, "getItem" | "setItem"> = {
    getItem: (key) => items.get(key) ?? null,
    setItem: (key, value) => void items.set(key, value),
    removeItem: (key) => void items.delete(key),
  };
  return { storage, items };
}

const completedIds = (store: ReturnType<typeof createOnboardingStore>) =>
  store.getState().checklist.filter((step) => step.completed).map((step) => step.id);

describe("checklist", () => {
  it("is complete once every essential step is done, whatever the optional ones", () => {
    const store = createOnboardingStore(() => memoryStorage().storage);
    const { completeChecklistItem } = store.getState();
    completeChecklistItem("create-first-task");
    completeChecklistItem("try-ai-features");
    expect(store.getState().isOnboardingComplete).toBe(false);
    completeChecklistItem("create-first-note");
    expect(store.getState().isOnboardingComplete).toBe(true);
  });

  it("skipping marks the step done but leaves completeness as it was", () => {
    const store = createOnboardingStore(() => memoryStorage().storage);
    store.getState().completeChecklistItem("create-first-task");
    store.getState().skipChecklistItem("create-first-note");
    expect(completedIds(store)).toEqual(["create-first-task", "create-first-note"]);
    expect(store.getState().isOnboardingComplete).toBe(false);
  });

  it("resetting clears every step and completeness", () => {
    const store = createOnboardingStore(() => memoryStorage().storage);
    store.getState().completeChecklistItem("create-first-task");
    store.getState().completeChecklistItem("create-first-note");
    store.getState().resetChecklist();
    expect(completedIds(store)).toEqual([]);
    expect(store.getState().isOnboardingComplete).toBe(false);
  });
});

describe("tour steps", () => {
  it("moves forward and back, never below the first step, and closes at step 0", () => {
    const store = createOnboardingStore(() => memoryStorage().storage);
    const state = () => store.getState();
    state().startWelcomeTour();
    state().previousTourStep();
    expect(state().currentTourStep).toBe(0);
    state().nextTourStep();
    state().nextTourStep();
    state().previousTourStep();
    expect([state().showWelcomeTour, state().currentTourStep]).toEqual([true, 1]);
    state().skipTour();
    expect([state().showWelcomeTour, state().currentTourStep]).toEqual([false, 0]);
  });
});

describe("storage", () => {
  it("writes {state, version: 0} under its key and reads the done flags back", () => {
    const { storage, items } = memoryStorage();
    const first = createOnboardingStore(() => storage);
    first.getState().completeChecklistItem("setup-calendar");
    first.getState().dismissOnboarding();
    const stored = JSON.parse(items.get(kOnboardingKey)!) as { version: number; state: Record<string, unknown> };
    expect(stored.version).toBe(0);
    expect(Object.keys(stored.state).sort()).toEqual(["checklist", "currentTourStep", "dismissedAt", "isOnboardingComplete", "showWelcomeTour"]);

    const second = createOnboardingStore(() => storage);
    expect(completedIds(second)).toEqual(["setup-calendar"]);
    expect(second.getState().dismissedAt).toBe(first.getState().dismissedAt);
    expect(second.getState().checklist.map((step) => step.title)).toContain("Use the calendar");
  });

  it("starts from the initial values when the stored text is not usable", () => {
    const { storage } = memoryStorage({ [kOnboardingKey]: "{not json" });
    const store = createOnboardingStore(() => storage);
    expect(store.getState()).toMatchObject({ isOnboardingComplete: false, showWelcomeTour: false, dismissedAt: null });
    expect(store.getState().checklist).toHaveLength(6);
  });
});

describe("first visit", () => {
  it("opens the tour once per installation, even after the checklist is reset", () => {
    const { storage, items } = memoryStorage();
    const store = createOnboardingStore(() => storage);
    expect(welcomeTourDue(storage, store)).toBe(true);
    openFirstWelcomeTour(storage, store);
    expect(store.getState().showWelcomeTour).toBe(true);
    expect(items.get(kSeenTourKey)).toBe("true");

    store.getState().skipTour();
    store.getState().resetChecklist();
    expect(welcomeTourDue(storage, createOnboardingStore(() => storage))).toBe(false);
  });

  it("does not open the tour once the help was closed", () => {
    const { storage } = memoryStorage();
    const store = createOnboardingStore(() => storage);
    store.getState().dismissOnboarding();
    expect(welcomeTourDue(storage, store)).toBe(false);
  });
});
