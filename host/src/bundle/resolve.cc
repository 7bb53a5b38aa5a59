// Request path resolution (trailing slash, percent escapes, fallbacks to the root page) and
// MIME detection (file signatures first, then the extension table) for bundle files.
#include "bundle/resolve.h"

#include <array>

#include "quill/common/encoding.h"

namespace quill::host {
namespace {

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is invalid.
size_t utf8SequenceLength(std::string_view s) {
  auto byte = [&](size_t i) { return uint8_t(s[i]); };
  uint8_t lead = byte(0);
  if (lead < 0x80) return 1;
  // A lead byte from 0x80 to 0xc1 gets length 0; one above 0xf4 is refused just below, as is a
  // sequence cut short by the end of `s`. Example: "\xE0\x80\x80" gets length 3, passes the
  // continuation test, then fails the overlong check because its second byte is below 0xa0.
  size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
  if (length == 0 || lead > 0xf4 || s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
  }
  // Overlong three/four-byte forms, UTF-16 surrogates and code points past U+10FFFF.
  if (lead == 0xe0 && byte(1) < 0xa0) return 0;
  if (lead == 0xed && byte(1) >= 0xa0) return 0;
  if (lead == 0xf0 && byte(1) < 0x90) return 0;
  if (lead == 0xf4 && byte(1) >= 0x90) return 0;
  return length;
}

// Each byte that starts no valid sequence becomes one three-byte replacement sequence and is
// skipped alone, so decoding resumes at the very next byte.
std::string replaceInvalidUtf8(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    size_t length = utf8SequenceLength(s);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      length = 1;
    } else {
      out += s.substr(0, length);
    }
    s.remove_prefix(length);
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A match needs `bytes` exactly at `offset` within the sniffed head.
struct Signature {
  size_t offset;
  std::string_view bytes;
  std::string_view mime;
};

using namespace std::string_view_literals;
// Binary signatures only: a recognised plain-text format never overrides the extension.
constexpr std::array kSignatures{
    Signature{0, "\x89PNG\r\n\x1a\n"sv, "image/png"},
    Signature{0, "\0\0\1\0"sv, "image/vnd.microsoft.icon"},
    Signature{0, "wOF2"sv, "font/woff2"},
    Signature{0, "wOFF"sv, "font/woff"},
    Signature{0, "OTTO"sv, "font/otf"},
    Signature{0, "\0\1\0\0\0"sv, "font/ttf"},
    Signature{4, "ftypisom"sv, "video/mp4"},
    Signature{4, "ftypmp4"sv, "video/mp4"},
    Signature{4, "ftypM4V"sv, "video/x-m4v"},
    Signature{4, "ftypM4A"sv, "audio/mp4"},
    Signature{4, "ftypavc1"sv, "video/mp4"},
    Signature{4, "ftypdash"sv, "video/mp4"},
    Signature{0, "\xff\xd8\xff"sv, "image/jpeg"},
    Signature{0, "GIF87a"sv, "image/gif"},
    Signature{0, "GIF89a"sv, "image/gif"},
    Signature{8, "WEBP"sv, "image/webp"},
    Signature{8, "WAVE"sv, "audio/wav"},
    Signature{0, "\x1a\x45\xdf\xa3"sv, "video/webm"},
    Signature{0, "OggS"sv, "audio/ogg"},
    Signature{0, "ID3"sv, "audio/mpeg"},
    Signature{0, "fLaC"sv, "audio/x-flac"},
    Signature{0, "%PDF-"sv, "application/pdf"},
    Signature{0, "PK\3\4"sv, "application/zip"},
    Signature{0, "\x1f\x8b"sv, "application/gzip"},
    Signature{0, "\0asm"sv, "application/wasm"},
};

struct Extension {
  std::string_view ext;
  std::string_view mime;
};

constexpr std::array kExtensions{
    Extension{"css", "text/css"},
    Extension{"less", "text/css"},
    Extension{"sass", "text/css"},
    Extension{"styl", "text/css"},
    Extension{"csv", "text/csv"},
    Extension{"html", "text/html"},
    Extension{"ico", "image/vnd.microsoft.icon"},
    Extension{"js", "text/javascript"},
    Extension{"mjs", "text/javascript"},
    Extension{"json", "application/json"},
    Extension{"jsonld", "application/ld+json"},
    Extension{"mp4", "video/mp4"},
    Extension{"bin", "application/octet-stream"},
    Extension{"rtf", "application/rtf"},
    Extension{"svg", "image/svg+xml"},
    Extension{"txt", "text/plain"},
    Extension{"webmanifest", "application/manifest+json"},
};

// The first matching signature wins, so table order decides between overlapping ones.
std::string_view sniff(std::string_view head) {
  for (const auto& sig : kSignatures) {
    if (head.size() >= sig.offset + sig.bytes.size() &&
        head.substr(sig.offset, sig.bytes.size()) == sig.bytes) {
      // RIFF containers carry their kind at offset 8.
      if (sig.offset == 8 && head.substr(0, 4) != "RIFF") continue;
      return sig.mime;
    }
  }
  // An empty result sends mimeTypeFor on to the extension table.
  return {};
}

}  // namespace

std::string percentDecode(std::string_view path) {
  // The decoded bytes are then made valid UTF-8, so every key compared against the bundle is valid
  // UTF-8; "/a%20b.txt" becomes "/a b.txt".
  return replaceInvalidUtf8(*common::percentDecode(path, {.keepMalformedEscapes = true}));
}

std::vector<std::string> candidateKeys(std::string_view requestPath) {
  // One trailing slash is dropped first, so "/tasks/" and "/tasks" give the same keys.
  if (endsWith(requestPath, "/")) requestPath.remove_suffix(1);
  std::string path = percentDecode(requestPath);
  // Example: "/" and "" both end up as "/index.html", whose candidates are "/index.html",
  // "/index.html.html" and "/index.html/index.html".
  if (path.empty()) {
    path = "index.html";
  } else if (path[0] == '/') {
    path.erase(0, 1);
  }
  const std::string key = "/" + path;
  // Order: the exact file, the path as a page, a directory's index page, then the root page;
  // "/tasks" gives "/tasks", "/tasks.html", "/tasks/index.html", "/index.html".
  std::vector<std::string> keys{key, key + ".html", key + "/index.html"};
  // The root fallback is not repeated when the key already is the root page.
  if (key != "/index.html") keys.push_back("/index.html");
  return keys;
}

std::string mimeTypeFor(std::string_view path, std::string_view head) {
  // SVG files skip sniffing and are left to their extension.
  if (!endsWith(path, ".svg")) {
    if (auto sniffed = sniff(head); !sniffed.empty()) return std::string(sniffed);
  }
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  // The dot must come after the last slash, so "/v1.2/readme" has no extension; extensions compare
  // case-sensitively, so ".HTML" is not found.
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string_view ext = path.substr(dot + 1);
    for (const auto& entry : kExtensions) {
      if (entry.ext == ext) return std::string(entry.mime);
    }
  }
  // Any path with no extension, or an unlisted one, is served as text/html.
  return "text/html";
}

}  // namespace quill::host
