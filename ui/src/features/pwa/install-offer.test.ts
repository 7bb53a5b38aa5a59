import { describe, expect, it } from "vitest";
import { INSTALL_DISMISS_PERIOD_MS, detectBrowserKind, installInstructionsFor, isInstallOfferSnoozed } from "./install-offer";

const DAY = 24 * 60 * 60 * 1000;

describe("install offer", () => {
  it.each([
    ["Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 Chrome/120.0 Safari/537.36 Edg/120.0", "edge"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36", "chrome"],
    ["Mozilla/5.0 (Macintosh) AppleWebKit/537.36 Chrome/120.0 Safari/537.36 Arc/1.0", "arc"],
    ["Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0", "firefox"],
    ["Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15 Version/17.0 Safari/605.1.15", "safari"],
    ["Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)", "other"],
    ["", "other"],
  ])("reads %j as %s", (agent, kind) => {
    expect(detectBrowserKind(agent)).toBe(kind);
  });

  it.each([
    [null, false],
    [String(Date.UTC(2026, 0, 10) - 6 * DAY), true],
    [String(Date.UTC(2026, 0, 10) - 8 * DAY), false],
    [String(Date.UTC(2026, 0, 10) - INSTALL_DISMISS_PERIOD_MS), false],
    [String(Date.UTC(2026, 0, 10) - INSTALL_DISMISS_PERIOD_MS + 1), true],
    ["not a time", false],
  ])("a dismissal stored as %j keeps the banner hidden: %s", (stored, snoozed) => {
    expect(isInstallOfferSnoozed(stored, Date.UTC(2026, 0, 10))).toBe(snoozed);
  });

  it("gives Chrome and Edge the general instructions, and Safari its own", () => {
    expect(installInstructionsFor("chrome").title).toBe("Installation");
    expect(installInstructionsFor("edge").title).toBe("Installation");
    expect(installInstructionsFor("safari").lines[1]).toBe('2. Cliquez sur le menu "Fichier" → "Ajouter au Dock"');
  });
});
