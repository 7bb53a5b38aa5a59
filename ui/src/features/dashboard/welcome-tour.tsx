// The welcome tour: a modal dialog walking through the eight tour steps ("Step {i} of 8", a
// progress bar, "Skip tour", "Back", "Next" / "Get Started" on the last step). A step with a
// target scrolls the shell element marked data-tour="<target>" to the middle of the view and
// highlights it with a ring while everything else is dimmed; a step whose element is not shown
// dims the whole page. Escape or a click beside the dialog skips the tour.
import { useEffect, useId, useState } from "react";
import { Button } from "../../components/ui/button";
import { useModal } from "../../components/ui/use-modal";
import { tourSteps } from "./onboarding-steps";
import { ProgressBar } from "./progress-bar";
import { useOnboardingStore } from "./use-onboarding-store";

interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

const kHighlightMargin = 4;

// The first element marked with this target that takes up room on the page (the shell has
// wide-window and narrow-window versions of some entries; one element may stand for several
// targets, its data-tour listing them separated by spaces).
function shownTarget(target: string): HTMLElement | null {
  const marked = Array.from(document.querySelectorAll<HTMLElement>(`[data-tour~="${target}"]`));
  return marked.find((element) => element.getClientRects().length > 0) ?? null;
}

const sameBox = (a: Box | null, b: Box | null) =>
  a === b || (a !== null && b !== null && a.top === b.top && a.left === b.left && a.width === b.width && a.height === b.height);

// Where the step's element is on the screen, followed frame by frame while it scrolls into view
// or the window changes; null when the step has no element shown.
function useTargetBox(target: string | null): Box | null {
  const [box, setBox] = useState<Box | null>(null);
  useEffect(() => {
    const element = target ? shownTarget(target) : null;
    element?.scrollIntoView({ behavior: "smooth", block: "center" });
    let frame = 0;
    const follow = () => {
      const rect = element?.getBoundingClientRect();
      const next = rect ? { top: rect.top, left: rect.left, width: rect.width, height: rect.height } : null;
      setBox((current) => (sameBox(current, next) ? current : next));
      if (element) frame = requestAnimationFrame(follow);
    };
    frame = requestAnimationFrame(follow);
    return () => cancelAnimationFrame(frame);
  }, [target]);
  return box;
}

// The dimmed page, with a ringed hole around the highlighted element when there is one.
function Spotlight({ box }: { box: Box | null }) {
  if (!box) return <div aria-hidden className="pointer-events-none fixed inset-0 bg-black/50" />;
  return (
    <div aria-hidden className="pointer-events-none fixed rounded-lg ring-4 ring-blue-600/50"
      style={{
        top: box.top - kHighlightMargin,
        left: box.left - kHighlightMargin,
        width: box.width + 2 * kHighlightMargin,
        height: box.height + 2 * kHighlightMargin,
        boxShadow: "0 0 0 9999px rgb(0 0 0 / 0.5)",
      }} />
  );
}

export function WelcomeTour() {
  const open = useOnboardingStore((state) => state.showWelcomeTour);
  const stepIndex = Math.min(useOnboardingStore((state) => state.currentTourStep), tourSteps.length - 1);
  const ref = useModal(open);
  const titleId = useId();
  const textId = useId();
  const step = tourSteps[stepIndex];
  const box = useTargetBox(open ? step.target : null);
  const { nextTourStep, previousTourStep, skipTour, completeTour } = useOnboardingStore.getState();
  const last = stepIndex === tourSteps.length - 1;

  return (
    <dialog ref={ref} aria-labelledby={titleId} aria-describedby={textId}
      onCancel={(event) => {
        event.preventDefault();
        skipTour();
      }}
      className="fixed inset-0 m-0 size-full max-h-none max-w-none border-0 bg-transparent p-0 backdrop:bg-transparent">
      {open && (
        <>
          <Spotlight box={box} />
          <div className="relative flex min-h-full items-center justify-center p-4"
            onClick={(event) => {
              if (event.target === event.currentTarget) skipTour();
            }}>
            <div className="w-full max-w-md rounded-lg bg-white p-6 text-slate-900 shadow-xl dark:bg-slate-900 dark:text-slate-100">
              <h2 id={titleId} className="text-lg font-semibold">{step.title}</h2>
              <p className="mt-1 text-sm text-slate-500 dark:text-slate-400">Step {stepIndex + 1} of {tourSteps.length}</p>
              <ProgressBar label="Tour progress" percent={((stepIndex + 1) / tourSteps.length) * 100} className="mt-3" />
              <p id={textId} className="mt-4 text-sm text-slate-700 dark:text-slate-300">{step.text}</p>
              <div className="mt-6 flex flex-wrap items-center justify-between gap-2">
                <Button variant="ghost" onClick={skipTour}>Skip tour</Button>
                <div className="flex gap-2">
                  {stepIndex > 0 && <Button variant="secondary" onClick={previousTourStep}>Back</Button>}
                  <Button onClick={last ? completeTour : nextTourStep}>{last ? "Get Started" : "Next"}</Button>
                </div>
              </div>
            </div>
          </div>
        </>
      )}
    </dialog>
  );
}
