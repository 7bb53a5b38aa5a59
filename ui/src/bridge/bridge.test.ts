import { describe, expect, it, vi } from "vitest";
import { BridgeError, unwrapReply } from "./errors";
import { EventHub } from "./event-hub";
import { readCookie } from "./web-transport";

describe("unwrapReply", () => {
  it.each([
    [{ ok: true, value: { id: "n1" } }, { id: "n1" }],
    [{ ok: true, value: 0 }, 0],
    [{ ok: true }, null],
  ])("returns the value of %j", (reply, value) => {
    expect(unwrapReply(reply)).toEqual(value);
  });

  it.each([
    [{ ok: false, error: { code: "not_found", message: "Note not found" } }, "not_found", "Note not found"],
    [{ ok: false, error: { message: "Invalid login credentials" } }, "internal", "Invalid login credentials"],
    [{ ok: false }, "internal", "Malformed bridge reply"],
    ["<html>", "internal", "Malformed bridge reply"],
    [null, "internal", "Malformed bridge reply"],
  ])("throws a BridgeError for %j", (reply, code, message) => {
    const error = (() => {
      try {
        unwrapReply(reply);
      } catch (e) {
        return e;
      }
    })();
    expect(error).toBeInstanceOf(BridgeError);
    expect(error).toMatchObject({ code, message });
  });
});

it.each([
  ["quill_csrf=abc", "abc"],
  ["other=1; quill_csrf=a%3Db=c; last=2", "a=b=c"],
  ["xquill_csrf=no", ""],
  ["", ""],
])("reads the CSRF cookie from %j", (cookies, expected) => {
  expect(readCookie(cookies, "quill_csrf")).toBe(expected);
});

describe("EventHub", () => {
  it("delivers to every listener of the event even when one throws, and stops after unsubscribe", () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const hub = new EventHub();
    const seen: unknown[] = [];
    hub.add("notes.changed", () => {
      throw new Error("boom");
    });
    const stop = hub.add("notes.changed", (payload) => seen.push(payload));
    hub.add("toast", () => seen.push("wrong event"));
    hub.dispatch("notes.changed", 1);
    stop();
    hub.dispatch("notes.changed", 2);
    expect(seen).toEqual([1]);
    vi.restoreAllMocks();
  });
});
