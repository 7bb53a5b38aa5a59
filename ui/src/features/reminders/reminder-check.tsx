// ReminderCheck: mounted once by the workspace frame, it shows the reminders that come due,
// whatever page is on screen: a first check once the page has been drawn, then one every
// minute, until the user is signed out or leaves the workspace. The check reads the local
// reminders only (synchronisation brings those of other devices), so it never waits on the
// network. Renders nothing.
import { useEffect } from "react";
import { useNavigate } from "react-router";
import { getAuthTimeouts } from "../../bridge";
import { reminderNotifier } from "./reminder-notifier";

const checkEveryMs = 60_000;

export function ReminderCheck({ signedIn }: { signedIn: boolean }) {
  const navigate = useNavigate();

  useEffect(() => {
    reminderNotifier.setNavigator((path) => void navigate(path));
    return () => reminderNotifier.setNavigator(null);
  }, [navigate]);

  useEffect(() => {
    if (!signedIn) return;
    let live = true;
    let repeat: ReturnType<typeof setInterval> | undefined;
    const check = () => void reminderNotifier.checkReminders();
    // Starts with the workspace's other stores, after the page has been drawn.
    const start = setTimeout(() => {
      if (!live) return;
      check();
      repeat = setInterval(check, checkEveryMs);
    }, getAuthTimeouts().storeFetchDelayMs);
    return () => {
      live = false;
      clearTimeout(start);
      clearInterval(repeat);
    };
  }, [signedIn]);

  return null;
}
