// Byte-to-text encodings the core, the server and the host share: lower-case hex of bytes
// (digests, tokens) and URL percent-encoding in both directions, with the few choices that
// differ between URL parts as options. Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quill::common {

// Two lower-case hex digits per byte: "\x01\xab" gives "01ab". Takes the same time whatever the
// bytes are, so it suits secrets.
std::string hexEncode(std::string_view bytes);

struct PercentEncoding {
  // Bytes kept as they are besides ASCII letters and digits (RFC 3986's unreserved marks).
  std::string_view unreserved = "-._~";
  bool spaceAsPlus = false;  // " " becomes "+" (form encoding) rather than "%20"
};

// Every byte other than the kept ones becomes "%XX" with upper-case hex digits.
std::string percentEncode(std::string_view text, PercentEncoding encoding = {});

struct PercentDecoding {
  bool plusIsSpace = false;           // "+" stands for a space (query strings)
  bool keepMalformedEscapes = false;  // a "%" without two hex digits stays as it is
};

// Decodes "%XX" escapes (hex digits in either case). Nothing when an escape is malformed,
// unless `keepMalformedEscapes`.
std::optional<std::string> percentDecode(std::string_view text, PercentDecoding decoding = {});

}  // namespace quill::common
