import { describe, expect, it } from "vitest";
import { notification } from "./notification-fixtures";
import { applyNotificationPatch, countUnread, newestFirst, type NotificationsState } from "./notification-list";
import { ArrivalWatch } from "./new-arrivals";

const ids = (list: { id: string }[]) => list.map((item) => item.id);

describe("notification list", () => {
  const older = notification("older", { created_at: "2026-03-01T08:00:00Z", read: true });
  const newer = notification("newer", { created_at: "2026-03-01T10:00:00+01:00" });
  const newest = notification("newest", { created_at: "2026-03-02T00:00:00Z" });

  it("is newest first by creation time, whatever the offset written", () => {
    expect(ids(newestFirst([older, newest, newer]))).toEqual(["newest", "newer", "older"]);
  });

  it("stays newest first as patches come, and its unread count follows the list", () => {
    let state: NotificationsState = { notifications: [older], loading: false, error: null };
    state = applyNotificationPatch(state, { upsert: [newer, newest] });
    expect(ids(state.notifications)).toEqual(["newest", "newer", "older"]);
    expect(countUnread(state.notifications)).toBe(2);

    state = applyNotificationPatch(state, { remove: ["older"] });
    expect(countUnread(state.notifications)).toBe(2);
    state = applyNotificationPatch(state, { upsert: [{ ...newest, read: true }] });
    expect(countUnread(state.notifications)).toBe(1);
  });
});

describe("new arrivals", () => {
  const first = [notification("a"), notification("b", { read: true })];

  it("reports nothing from the first load, even when its patch comes after it settled", () => {
    const watch = new ArrivalWatch();
    expect(watch.next([notification("a")])).toEqual([]);
    watch.settle(first);
    expect(watch.next(first)).toEqual([]);
  });

  it("reports an unread newcomer once; a second load of the same list and read newcomers report nothing", () => {
    const watch = new ArrivalWatch();
    watch.settle(first);
    const withNew = [notification("c"), notification("d", { read: true }), ...first];
    expect(ids(watch.next(withNew))).toEqual(["c"]);
    expect(watch.next(withNew)).toEqual([]);
    expect(watch.next(first)).toEqual([]);
  });
});
