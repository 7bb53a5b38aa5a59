// @-mentions in a comment. "@w" (w: letters, digits, "_", "." and "-", a trailing dot left out)
// names the participant whose address, before its "@", is w ignoring case: exactly, never a
// prefix. An "@" inside a word (an e-mail address written in the text) starts no mention. Pure.
import type { DirectoryUser } from "../../stores/record-types";

const kMention = /(?<![\p{L}\p{N}_.@-])@([\p{L}\p{N}_.-]+)/gu;

// A piece of a comment's text: plain text or a mention ("@" and its word) to highlight.
export interface TextPiece {
  text: string;
  mention: boolean;
}

interface Found {
  at: number;
  word: string;
}

function findMentions(text: string): Found[] {
  const found: Found[] = [];
  for (const match of text.matchAll(kMention)) {
    const word = match[1].replace(/\.+$/, "");
    if (word) found.push({ at: match.index, word });
  }
  return found;
}

// The text cut into plain pieces and mentions, in order; joined again they give the text.
export function splitMentions(text: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  let from = 0;
  for (const { at, word } of findMentions(text)) {
    if (at > from) pieces.push({ text: text.slice(from, at), mention: false });
    pieces.push({ text: "@" + word, mention: true });
    from = at + 1 + word.length;
  }
  if (from < text.length) pieces.push({ text: text.slice(from), mention: false });
  return pieces;
}

// The address before its "@", in small letters ("" for a text without "@").
function localPart(email: string): string {
  const at = email.lastIndexOf("@");
  return at < 0 ? "" : email.slice(0, at).toLowerCase();
}

// The ids of the participants the text mentions, in the order they first appear, each once;
// the author is never among them.
export function mentionedUserIds(text: string, participants: readonly DirectoryUser[], authorId: string | null): string[] {
  const ids = new Set<string>();
  for (const { word } of findMentions(text)) {
    const wanted = word.toLowerCase();
    for (const participant of participants) {
      if (participant.id !== authorId && localPart(participant.email) === wanted) ids.add(participant.id);
    }
  }
  return [...ids];
}
