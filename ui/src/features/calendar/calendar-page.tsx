// The calendar page (placeholder until it is built).
export function CalendarPage() {
  return <h1 className="text-2xl font-bold">Calendar</h1>;
}
