// Binary Yjs data carried in JSON messages: base64 text to and from bytes. Pure.
const kChunk = 0x8000;

export function bytesToBase64(bytes: Uint8Array): string {
  let text = "";
  for (let start = 0; start < bytes.length; start += kChunk) {
    text += String.fromCharCode(...bytes.subarray(start, start + kChunk));
  }
  return btoa(text);
}

// The bytes of a base64 text; an empty array for anything that is not a string.
export function base64ToBytes(text: unknown): Uint8Array {
  if (typeof text !== "string") return new Uint8Array();
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index++) bytes[index] = binary.charCodeAt(index);
  return bytes;
}
