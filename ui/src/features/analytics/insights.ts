// The advice messages of the analytics page, chosen by fixed thresholds on the productivity
// figures and the figures by priority. The groups come in this order, each giving at most one
// message (the first of its rows that holds): completion rate, streak, high priority, time to
// complete, tasks in progress. A rate of 50 to 80 % and a streak of 1 to 6 days say nothing.
import type { PriorityStat, ProductivityMetrics } from "./analytics-service";

type Rule = (metrics: ProductivityMetrics, priorities: readonly PriorityStat[]) => string | null;

const rules: Rule[] = [
  ({ completionRate }) => {
    if (completionRate < 50) return "💡 Votre taux de complétion est faible. Essayez de créer des tâches plus petites et réalisables.";
    if (completionRate > 80) return "🎉 Excellent taux de complétion ! Vous êtes très productif.";
    return null;
  },
  ({ currentStreak }) => {
    if (currentStreak === 0) return "🔥 Complétez une tâche aujourd'hui pour démarrer une série !";
    if (currentStreak >= 7) return `🔥 Série de ${currentStreak} jours ! Continuez comme ça !`;
    return null;
  },
  (_, priorities) => {
    const high = priorities.find((stat) => stat.priority === "high");
    return high && high.count > 0 && high.completionRate < 50
      ? "⚠️ Vos tâches haute priorité ne sont pas complétées. Concentrez-vous sur celles-ci en premier."
      : null;
  },
  ({ averageCompletionTime }) => averageCompletionTime > 72
    ? "⏰ Vos tâches prennent en moyenne plus de 3 jours. Décomposez-les en sous-tâches."
    : null,
  ({ inProgressTasks }) => inProgressTasks > 5
    ? "📋 Vous avez beaucoup de tâches en cours. Finissez-en quelques-unes avant d'en commencer de nouvelles."
    : null,
];

export function insightsFor(metrics: ProductivityMetrics, priorities: readonly PriorityStat[]): string[] {
  return rules.map((rule) => rule(metrics, priorities)).filter((message): message is string => message !== null);
}
