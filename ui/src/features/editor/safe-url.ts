// Which addresses a note may carry: links keep http(s) and mailto addresses, images keep
// http(s) ones. Anything else (javascript:, data:, file:, relative paths) is refused, since
// note content can come from other people. Pure.
const kLinkProtocols = new Set(["http:", "https:", "mailto:"]);
const kImageProtocols = new Set(["http:", "https:"]);

function hasProtocol(address: string, allowed: Set<string>): boolean {
  try {
    return allowed.has(new URL(address.trim()).protocol);
  } catch {
    return false;
  }
}

// True for an absolute http, https or mailto address.
export function isSafeLinkHref(href: string): boolean {
  return hasProtocol(href, kLinkProtocols);
}

// True for an absolute http or https address.
export function isSafeImageUrl(url: string): boolean {
  return hasProtocol(url, kImageProtocols);
}
