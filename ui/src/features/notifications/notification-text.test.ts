import { describe, expect, it } from "vitest";
import { notification } from "./notification-fixtures";
import { arrivalNotice, badgeText, notificationPath, notificationText } from "./notification-text";

describe("entry text by type", () => {
  it.each([
    ["comment", "task", "Bien vu", "New comment: Bien vu"],
    ["share", "note", "write", "Shared with you: note"],
    ["update", "task", "titre changé", "Updated: task titre changé"],
    ["delete", "note", "", "Deleted: note"],
    ["mention", "task", "Vu @a", "You were mentioned in a task"],
    ["reaction", "note", "a réagi", "a réagi"],
  ] as const)("%s on a %s", (type, resource, content, text) => {
    expect(notificationText(notification("x", { notification_type: type, resource_type: resource, content }))).toBe(text);
  });
});

describe("unread badge", () => {
  it.each([[0, null], [1, "1"], [9, "9"], [10, "9+"], [150, "9+"]])("%i unread → %s", (unread, text) => {
    expect(badgeText(unread)).toBe(text);
  });
});

describe("where an entry goes", () => {
  it("opens the note or the task of the notification", () => {
    expect(notificationPath(notification("x", { resource_type: "note", resource_id: "n-42" }))).toBe("/notes?id=n-42");
    expect(notificationPath(notification("x", { resource_type: "task", resource_id: "t-7" }))).toBe("/tasks?id=t-7");
  });
});

describe("system notification of an arrival", () => {
  it("carries the comment's words below a mention only", () => {
    expect(arrivalNotice(notification("m", { notification_type: "mention", content: "Vu @a" }))).toMatchObject({
      title: "You were mentioned in a note", options: { body: "Vu @a", tag: "resource-notification-m" },
    });
    expect(arrivalNotice(notification("s")).options.body).toBeUndefined();
  });
});
