import { describe, expect, it } from "vitest";
import { kCurrentPasswordMissing, kPasswordsDiffer, kWeakPassword, passwordChangeProblem, passwordCriteria } from "./password-rules";

const met = (password: string) => passwordCriteria(password).filter((c) => c.met).map((c) => c.label);

describe("passwordCriteria", () => {
  it.each([
    ["eight characters with a capital, a small letter and a digit", "Abcdefg1", ["Au moins 8 caractères", "Une majuscule", "Une minuscule", "Un chiffre"]],
    ["no capital", "abcdefg1", ["Au moins 8 caractères", "Une minuscule", "Un chiffre"]],
    ["no digit", "Abcdefgh", ["Au moins 8 caractères", "Une majuscule", "Une minuscule"]],
    ["seven characters", "Abcdef1", ["Une majuscule", "Une minuscule", "Un chiffre"]],
    ["an accented capital is not a capital", "Éabcdef1", ["Au moins 8 caractères", "Une minuscule", "Un chiffre"]],
    ["accented small letters are not small letters", "ÉÀ12345é", ["Au moins 8 caractères", "Un chiffre"]],
    ["an empty password", "", []],
  ])("%s", (_name, password, expected) => {
    expect(met(password)).toEqual(expected);
  });
});

describe("passwordChangeProblem", () => {
  it.each([
    ["a valid change", "ancien", "Abcdefg1", "Abcdefg1", null],
    ["a weak new password, even when both match", "ancien", "abcdefg1", "abcdefg1", kWeakPassword],
    ["a confirmation that differs", "ancien", "Abcdefg1", "Abcdefg2", kPasswordsDiffer],
    ["no current password", "", "Abcdefg1", "Abcdefg1", kCurrentPasswordMissing],
  ])("%s", (_name, current, next, confirmation, expected) => {
    expect(passwordChangeProblem(current, next, confirmation)).toBe(expected);
  });
});
