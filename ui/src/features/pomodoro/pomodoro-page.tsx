// The pomodoro statistics page (placeholder until it is built).
export function PomodoroPage() {
  return <h1 className="text-2xl font-bold">Statistiques Pomodoro</h1>;
}
