import { describe, expect, it } from "vitest";
import type { DirectoryUser } from "../../stores/record-types";
import { mentionedUserIds, splitMentions } from "./mentions";

const user = (id: string, email: string): DirectoryUser => ({ id, email, full_name: null, avatar_url: null });
const ana = user("ana", "ana@x.io");
const anabelle = user("anabelle", "anabelle@x.io");
const jean = user("jean", "Jean.Dupont@exemple.fr");
const marie = user("marie", "marie-claire_2@y.org");
const participants = [ana, anabelle, jean, marie];

describe("mentionedUserIds", () => {
  it.each([
    ["an exact local part, never a prefix", "Merci @ana", "author", ["ana"]],
    ["the longer name on its own", "@anabelle voir", "author", ["anabelle"]],
    ["case and a trailing dot are ignored", "Vu avec @Ana.", "author", ["ana"]],
    ["dots, hyphens and underscores belong to the word", "@jean.dupont et @Marie-Claire_2", "author", ["jean", "marie"]],
    ["no partial match inside a longer word", "@ana2 @an @anabelles", "author", []],
    ["each participant once, in order of appearance", "@anabelle @ana @ANA @anabelle", "author", ["anabelle", "ana"]],
    ["the author mentioning themself is dropped", "@ana et @anabelle", "ana", ["anabelle"]],
    ["an address written in the text is no mention", "écris à jean@ana.io", "author", []],
    ["an unknown word names nobody", "@personne", "author", []],
    ["a lone @ or dots only", "@ @... @.", "author", []],
  ])("%s", (_name, text, authorId, expected) => {
    expect(mentionedUserIds(text, participants, authorId)).toEqual(expected);
  });
});

describe("splitMentions", () => {
  it.each([
    ["plain text", "Bonjour", [["Bonjour", false]]],
    ["a mention in the middle, trailing dot left plain", "Merci @Ana. Bravo", [["Merci ", false], ["@Ana", true], [". Bravo", false]]],
    ["two mentions side by side", "@a @b", [["@a", true], [" ", false], ["@b", true]]],
    ["an address stays plain", "a@b.fr", [["a@b.fr", false]]],
    ["empty", "", []],
  ])("%s", (_name, text, expected) => {
    const pieces = splitMentions(text);
    expect(pieces.map((piece) => [piece.text, piece.mention])).toEqual(expected);
    expect(pieces.map((piece) => piece.text).join("")).toBe(text);
  });
});
