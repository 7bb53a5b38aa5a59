import { describe, expect, it } from "vitest";
import { swipeDirection } from "./swipe";

const at = (x: number, y: number, time: number) => ({ x, y, time });

describe("swipeDirection", () => {
  it.each<[string, number, number, number, ReturnType<typeof swipeDirection>]>([
    ["leftward goes on", -60, 0, 400, "next"],
    ["rightward goes back", 120, 30, 100, "previous"],
    ["too short", -59, 0, 100, null],
    ["too slow", -200, 0, 401, null],
    ["more vertical than horizontal", -80, 90, 100, null],
    ["as vertical as horizontal", 80, -80, 100, null],
  ])("%s", (_, dx, dy, duration, expected) => {
    expect(swipeDirection(at(300, 200, 1000), at(300 + dx, 200 + dy, 1000 + duration))).toBe(expected);
  });
});
