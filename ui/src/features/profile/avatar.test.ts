import { describe, expect, it } from "vitest";
import { avatarServiceUrl } from "../../app/config";
import { avatarUrl } from "./avatar";

describe("avatarUrl", () => {
  it("asks for the digest of the trimmed, lower-cased address at the given size", () => {
    // MD5 of "myemailaddress@example.com", the service's documented example.
    expect(avatarUrl("  MyEmailAddress@example.com ", 64))
      .toBe(avatarServiceUrl + "0bc83cb571cd1c50ba6f3e8a78ef1346?s=64&d=identicon");
  });
});
