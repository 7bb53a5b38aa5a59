import { describe, expect, it } from "vitest";
import { frenchLongDate, frenchLongDateTime, frenchShortDateTime } from "./french-date";

describe("French dates", () => {
  it("writes the day, month name and year, in the given time zone", () => {
    expect(frenchLongDate("2025-03-03T10:00:00.000Z", "UTC")).toBe("3 mars 2025");
    // 23:30 UTC on 31 December is already the next year in Paris.
    expect(frenchLongDate("2025-12-31T23:30:00.000Z", "Europe/Paris")).toBe("1 janvier 2026");
  });

  it("adds the time after « à » in the long form and seconds in the short form", () => {
    expect(frenchLongDateTime("2025-08-15T12:05:00.000Z", "Europe/Paris")).toBe("15 août 2025 à 14:05");
    expect(frenchShortDateTime("2025-08-15T12:05:09.000Z", "Europe/Paris")).toBe("15/08/2025 14:05:09");
  });

  it.each([[undefined], [null], [""], ["pas une date"]])("gives an empty text for %j", (text) => {
    expect(frenchLongDate(text)).toBe("");
    expect(frenchLongDateTime(text)).toBe("");
  });
});
