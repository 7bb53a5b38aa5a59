import { expect, it } from "vitest";
import { displayName, safeRedirect } from "./auth-text";

it.each([
  ["marie.curie@exemple.fr", "marie.curie"],
  ["@exemple.fr", "there"],
  ["sans-arobase", "sans-arobase"],
  [null, "there"],
])("display name of %s is %s", (email, expected) => {
  expect(displayName(email)).toBe(expected);
});

it.each([
  ["/notes", "/notes"],
  ["/notes?action=new", "/notes?action=new"],
  [null, "/dashboard"],
  ["", "/dashboard"],
  ["https://evil.example/", "/dashboard"],
  ["//evil.example/", "/dashboard"],
  ["/\\evil.example", "/dashboard"],
  ["javascript:alert(1)", "/dashboard"],
])("sign-in redirect %s goes to %s", (target, expected) => {
  expect(safeRedirect(target)).toBe(expected);
});
