import { describe, expect, it } from "vitest";
import { successBody } from "./ai-reply";

describe("successBody", () => {
  it("returns the body of a 2xx answer", () => {
    expect(successBody({ status: 200, body: { queued: 3 } }, "x")).toEqual({ queued: 3 });
  });

  it.each([
    ["the error text of a refusal", { status: 422, body: { error: "Un fournisseur est nécessaire" } }, "Un fournisseur est nécessaire"],
    ["the message text when there is no error", { status: 429, body: { message: "Crédits épuisés" } }, "Crédits épuisés"],
    ["the fallback for a blank reason", { status: 500, body: { error: "  " } }, "Search failed"],
    ["the fallback for a body that is not JSON", { status: 502, body: null }, "Search failed"],
    ["the fallback for a 2xx answer that is not JSON", { status: 200, body: null }, "Search failed"],
  ])("throws %s", (_case, reply, text) => {
    expect(() => successBody(reply as never, "Search failed")).toThrow(new Error(text));
  });
});
