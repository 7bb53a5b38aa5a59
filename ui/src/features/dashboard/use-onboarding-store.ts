// useOnboardingStore: the first-run help of the dashboard — whether the welcome tour is open and
// at which step, the getting-started checklist and when it was closed. Kept in local storage
// under "quillmark-onboarding" ({state, version: 0}), rewritten on every change and read back
// at start. The tour opens by itself once per installation ("quillmark-has-seen-tour").
import { create } from "zustand";
import { createJSONStorage, persist, type StateStorage } from "zustand/middleware";
import { checklistSteps, tourSteps, type ChecklistStepId, type ChecklistStepText } from "./onboarding-steps";

export interface ChecklistStep extends ChecklistStepText {
  completed: boolean;
}

export interface OnboardingData {
  isOnboardingComplete: boolean;   // every step that is not optional is done
  showWelcomeTour: boolean;
  currentTourStep: number;
  checklist: ChecklistStep[];
  dismissedAt: string | null;      // when the checklist was closed
}

export interface OnboardingActions {
  startWelcomeTour: () => void;
  nextTourStep: () => void;
  previousTourStep: () => void;
  skipTour: () => void;
  completeTour: () => void;
  resetTour: () => void;
  completeChecklistItem: (id: ChecklistStepId) => void;
  // Marks the step done without deciding again whether the onboarding is complete.
  skipChecklistItem: (id: ChecklistStepId) => void;
  resetChecklist: () => void;
  dismissOnboarding: () => void;
  resetOnboarding: () => void;
}

export type OnboardingState = OnboardingData & OnboardingActions;

export const kOnboardingKey = "quillmark-onboarding";
export const kSeenTourKey = "quillmark-has-seen-tour";

function initialData(): OnboardingData {
  return {
    isOnboardingComplete: false,
    showWelcomeTour: false,
    currentTourStep: 0,
    checklist: checklistSteps.map((step) => ({ ...step, completed: false })),
    dismissedAt: null,
  };
}

const markCompleted = (checklist: ChecklistStep[], id: ChecklistStepId) =>
  checklist.map((step) => (step.id === id ? { ...step, completed: true } : step));

const essentialsDone = (checklist: ChecklistStep[]) => checklist.every((step) => step.optional || step.completed);

// The stored checklist gives only the steps' done flags; titles and descriptions are today's.
function withStoredFlags(stored: unknown, current: OnboardingState): OnboardingState {
  const data = (stored ?? {}) as Partial<OnboardingData>;
  const storedSteps = Array.isArray(data.checklist) ? data.checklist : [];
  const checklist = current.checklist.map((step) => ({
    ...step,
    completed: storedSteps.some((kept) => kept?.id === step.id && kept.completed === true),
  }));
  return { ...current, ...data, checklist };
}

export function createOnboardingStore(storage: () => StateStorage) {
  return create<OnboardingState>()(persist((set) => ({
    ...initialData(),
    startWelcomeTour: () => set({ showWelcomeTour: true, currentTourStep: 0 }),
    resetTour: () => set({ showWelcomeTour: true, currentTourStep: 0 }),
    nextTourStep: () => set((state) => ({ currentTourStep: Math.min(state.currentTourStep + 1, tourSteps.length - 1) })),
    previousTourStep: () => set((state) => ({ currentTourStep: Math.max(state.currentTourStep - 1, 0) })),
    skipTour: () => set({ showWelcomeTour: false, currentTourStep: 0 }),
    completeTour: () => set({ showWelcomeTour: false, currentTourStep: 0 }),
    completeChecklistItem: (id) => set((state) => {
      const checklist = markCompleted(state.checklist, id);
      return { checklist, isOnboardingComplete: essentialsDone(checklist) };
    }),
    skipChecklistItem: (id) => set((state) => ({ checklist: markCompleted(state.checklist, id) })),
    resetChecklist: () => set({ checklist: initialData().checklist, isOnboardingComplete: false }),
    dismissOnboarding: () => set({ dismissedAt: new Date().toISOString(), showWelcomeTour: false }),
    resetOnboarding: () => set(initialData()),
  }), {
    name: kOnboardingKey,
    version: 0,
    storage: createJSONStorage(storage),
    partialize: ({ isOnboardingComplete, showWelcomeTour, currentTourStep, checklist, dismissedAt }): OnboardingData =>
      ({ isOnboardingComplete, showWelcomeTour, currentTourStep, checklist, dismissedAt }),
    merge: withStoredFlags,
  }));
}

export const useOnboardingStore = createOnboardingStore(() => localStorage);

type OnboardingStore = ReturnType<typeof createOnboardingStore>;

// Whether this visit should open the tour: never opened on this installation and the help not
// closed.
export function welcomeTourDue(seen: Pick<Storage, "getItem">, store: OnboardingStore = useOnboardingStore): boolean {
  return seen.getItem(kSeenTourKey) === null && !store.getState().dismissedAt;
}

// Opens the tour and remembers that this installation has seen it.
export function openFirstWelcomeTour(seen: Pick<Storage, "setItem">, store: OnboardingStore = useOnboardingStore): void {
  store.getState().startWelcomeTour();
  seen.setItem(kSeenTourKey, "true");
}
