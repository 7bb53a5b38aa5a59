import { describe, expect, it } from "vitest";
import type { ResourceComment } from "../../stores/record-types";
import { commentTimeText, commentsOf } from "./thread";

const now = new Date("2026-03-10T12:00:00Z");

describe("commentTimeText", () => {
  it.each([
    ["seconds ago", "2026-03-10T11:59:40Z", false, "il y a moins d’une minute"],
    ["minutes ago, edited", "2026-03-10T11:55:00Z", true, "il y a 5 minutes (modifié)"],
    ["days ago", "2026-03-07T12:00:00Z", false, "il y a 3 jours"],
    ["no time, edited", undefined, true, "(modifié)"],
  ])("%s", (_name, createdAt, edited, expected) => {
    expect(commentTimeText({ created_at: createdAt, is_edited: edited }, now)).toBe(expected);
  });
});

describe("commentsOf", () => {
  const comment = (id: string, resourceId: string, createdAt: string, deletedAt: string | null = null): ResourceComment => ({
    id, resource_type: "task", resource_id: resourceId, user_id: "u", content: id, mentions: [], is_edited: false,
    created_at: createdAt, deleted_at: deletedAt,
  });

  it("keeps the resource's live comments, oldest first", () => {
    const all = [
      comment("late", "t1", "2026-03-10T10:00:00Z"),
      comment("early", "t1", "2026-03-09T10:00:00Z"),
      comment("elsewhere", "t2", "2026-03-08T10:00:00Z"),
      comment("deleted", "t1", "2026-03-08T10:00:00Z", "2026-03-10T11:00:00Z"),
    ];
    expect(commentsOf(all, "task", "t1").map((c) => c.id)).toEqual(["early", "late"]);
  });
});
