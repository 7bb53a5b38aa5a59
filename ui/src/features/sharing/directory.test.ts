import { describe, expect, it } from "vitest";
import type { Share } from "../../stores/record-types";
import { addressToLookUp, displayName, initials, participantIds, sharesOf } from "./directory";

describe("addressToLookUp", () => {
  it.each([
    ["", null],
    ["ab", null],
    ["a@b", null],
    ["ana@exemple", null],
    ["ana@exemple.", null],
    ["ana@.fr", null],
    ["ana @exemple.fr", null],
    ["ana@exe@mple.fr", null],
    ["a@b.c", "a@b.c"],
    ["  Ana.Martin@Exemple.fr ", "Ana.Martin@Exemple.fr"],
    ["ana@mail.exemple.co.uk", "ana@mail.exemple.co.uk"],
  ])("%j gives %j", (typed, expected) => {
    expect(addressToLookUp(typed)).toBe(expected);
  });
});

describe("how a user is shown", () => {
  it.each([
    [{ email: "ana@x.io", full_name: "Ana Martin" }, "AN", "Ana Martin"],
    [{ email: "bo@x.io", full_name: "   " }, "BO", "bo@x.io"],
    [{ email: "zoé@x.io", full_name: null }, "ZO", "zoé@x.io"],
  ])("%j", (user, expectedInitials, expectedName) => {
    expect(initials(user)).toBe(expectedInitials);
    expect(displayName(user)).toBe(expectedName);
  });
});

const share = (id: string, resourceId: string, to: string, createdAt: string): Share => ({
  id, resource_type: "note", resource_id: resourceId, owner_id: "owner", shared_with_user_id: to,
  permission: "read", created_at: createdAt,
});

describe("participants", () => {
  const shares = [
    share("s2", "n1", "bob", "2026-01-02T00:00:00Z"),
    share("s1", "n1", "ana", "2026-01-01T00:00:00Z"),
    share("s3", "n2", "eve", "2026-01-01T00:00:00Z"),
    { ...share("s4", "n1", "tom", "2026-01-01T00:00:00Z"), resource_type: "task" as const },
  ];

  it("keeps the shares of one resource, oldest first", () => {
    expect(sharesOf(shares, "note", "n1").map((s) => s.id)).toEqual(["s1", "s2"]);
  });

  it("lists the owner first and each user once", () => {
    const ofNote = sharesOf(shares, "note", "n1");
    expect(participantIds("owner", ofNote)).toEqual(["owner", "ana", "bob"]);
    expect(participantIds(null, [...ofNote, share("s5", "n1", "ana", "2026-01-03T00:00:00Z")])).toEqual(["ana", "bob"]);
  });
});
