// The dashboard's "AI Usage" card: the AI service's figures of the last 30 days ("ai.stats"),
// read when the card appears and every 30 seconds while it stays; a failed or refused read
// keeps the figures shown. The cost in euros against the 100 € budget sets the state, shown by
// the mark and the colours: Healthy, Warning or Critical.
import { useEffect, useState } from "react";
import { AlertTriangle, Sparkles, TrendingUp, Zap } from "lucide-react";
import { invoke } from "../../bridge";
import type { AiStats } from "../../bridge/methods";
import { successBody } from "../embeddings/ai-reply";
import { aiUsageFigures, kNoAiUsage, type BudgetState } from "./dashboard-figures";
import { OverviewCard } from "./overview-card";
import { ProgressBar } from "./progress-bar";

const kPollMs = 30_000;

function useAiStats(): AiStats {
  const [stats, setStats] = useState<AiStats>(kNoAiUsage);
  useEffect(() => {
    let mounted = true;
    const read = async () => {
      try {
        const body = successBody(await invoke("ai.stats"), "AI stats refused");
        if (!mounted) return;
        setStats({
          tokensUsed: body.tokensUsed ?? 0,
          cacheHits: body.cacheHits ?? 0,
          rateLimitStats: body.rateLimitStats ?? kNoAiUsage.rateLimitStats,
        });
      } catch (error) {
        console.warn("[Dashboard] Could not read the AI usage:", error);
      }
    };
    void read();
    const timer = setInterval(() => void read(), kPollMs);
    return () => {
      mounted = false;
      clearInterval(timer);
    };
  }, []);
  return stats;
}

const states: Record<BudgetState, { icon: typeof Zap; text: string; bar: string }> = {
  healthy: { icon: Zap, text: "text-green-600 dark:text-green-400", bar: "bg-green-500" },
  warning: { icon: TrendingUp, text: "text-yellow-600 dark:text-yellow-400", bar: "bg-yellow-500" },
  critical: { icon: AlertTriangle, text: "text-red-600 dark:text-red-400", bar: "bg-red-500" },
};

export function AiUsageCard({ className = "" }: { className?: string }) {
  const stats = useAiStats();
  const figures = aiUsageFigures(stats);
  const look = states[figures.state];
  const StateMark = look.icon;
  const { dailyUsed, dailyLimit } = stats.rateLimitStats;
  return (
    <OverviewCard title="AI Usage" caption="Last 30 days" icon={Sparkles} iconClassName="text-violet-600 dark:text-violet-400"
      className={className}>
      <div className="flex flex-wrap items-end justify-between gap-4">
        <div>
          <p className="text-3xl font-bold text-slate-900 tabular-nums dark:text-slate-100">{figures.tokens}</p>
          <p className="text-sm text-slate-600 dark:text-slate-400">tokens used</p>
        </div>
        <div className={"flex items-center gap-2 " + look.text}>
          <StateMark aria-hidden className="size-5" />
          <span className="text-xl font-semibold tabular-nums">~€{figures.cost}</span>
          <span className="text-sm text-slate-600 dark:text-slate-400">of €100</span>
        </div>
      </div>
      <ProgressBar label="AI budget used" percent={figures.barPercent} fillClassName={look.bar} className="mt-3" />
      <dl className="mt-4 grid grid-cols-2 gap-4 text-sm">
        <div>
          <dt className="text-slate-600 dark:text-slate-400">Cache hits</dt>
          <dd className="font-semibold text-slate-900 tabular-nums dark:text-slate-100">{stats.cacheHits}</dd>
        </div>
        <div>
          <dt className="text-slate-600 dark:text-slate-400">Requests today</dt>
          <dd className="font-semibold text-slate-900 tabular-nums dark:text-slate-100">{dailyUsed}/{dailyLimit}</dd>
        </div>
      </dl>
    </OverviewCard>
  );
}
