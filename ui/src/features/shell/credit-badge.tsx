// The AI credit badge: the credits left ("3 IA"), "∞ IA" with an own key, "- IA" when unknown,
// coloured by how many are left, with a tooltip; a link to the profile page where the credits
// and the key are managed.
import { Sparkles } from "lucide-react";
import { Link } from "react-router";
import { Tooltip } from "../../components/ui/tooltip";
import { creditBadgeView, type CreditTone } from "./credit-rules";
import { useAiCredits } from "./use-ai-credits";

const tones: Record<CreditTone, string> = {
  red: "bg-red-100 text-red-700 dark:bg-red-950 dark:text-red-300",
  orange: "bg-orange-100 text-orange-700 dark:bg-orange-950 dark:text-orange-300",
  blue: "bg-blue-100 text-blue-700 dark:bg-blue-950 dark:text-blue-300",
  grey: "bg-slate-100 text-slate-600 dark:bg-slate-800 dark:text-slate-300",
  violet: "bg-violet-100 text-violet-700 dark:bg-violet-950 dark:text-violet-300",
};

export function CreditBadge() {
  const credits = useAiCredits((state) => state.credits);
  const view = creditBadgeView(credits);
  return (
    <Tooltip side="left" content={view.tooltip.map((line, i) => (
      <span key={i} className={"block " + (i === view.tooltip.length - 1 ? "mt-1 opacity-75" : "")}>{line}</span>
    ))}>
      {(describedBy) => (
        <Link to="/profile" {...describedBy} aria-label={credits.kind === "loading" ? "Crédits IA" : "Crédits IA : " + view.text}
          data-credits={credits.kind === "known" ? (credits.ownKey ? "own-key" : credits.credits) : credits.kind}
          className={
            "inline-flex min-w-14 items-center justify-center gap-1 rounded-full px-2.5 py-1 text-xs font-semibold " +
            "focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-blue-600 " +
            tones[view.tone] + (view.pulse ? " animate-pulse" : "")
          }>
          <Sparkles aria-hidden className="h-3.5 w-3.5" />
          {credits.kind === "loading" ? <span className="h-3 w-6 rounded bg-current opacity-20" /> : view.text}
        </Link>
      )}
    </Tooltip>
  );
}
