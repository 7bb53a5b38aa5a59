// Hex and percent encoding (see encoding.h).
#include "quill/common/encoding.h"

namespace quill::common {
namespace {

constexpr char kUpperHex[] = "0123456789ABCDEF";

// The lower-case hex digit of `n` (0-15) without a branch or a table lookup on its value, so
// secrets (tokens, signatures) take the same time whatever their bits.
char lowerHexDigit(unsigned char n) {
  // Adds 39 ('a' - '0' - 10) only for 10 to 15. There 9 - value is negative, so the shift gives
  // all one bits and the mask keeps 39. For 11 that is 11 + 48 + 39 = 98, 'b'; for 0 to 9 the
  // shift gives 0 and nothing is added.
  const int value = n;
  return static_cast<char>(value + '0' + (((9 - value) >> 8) & ('a' - '0' - 10)));
}

// The value of one hex digit in either case. -1 means "not a digit", which percentDecode reads as
// a malformed escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Explicit ASCII ranges, so no byte at or above 0x80 is ever kept unescaped.
bool isAsciiAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string hexEncode(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    out += lowerHexDigit(b >> 4);
    out += lowerHexDigit(b & 0x0F);
  }
  return out;
}

std::string percentEncode(std::string_view text, PercentEncoding encoding) {
  std::string out;
  out.reserve(text.size() * 3);
  // Reading bytes as unsigned char keeps those above 0x7F positive, so c >> 4 indexes kUpperHex
  // within 0 to 15.
  for (unsigned char c : text) {
    if (isAsciiAlnum(c) ||
        encoding.unreserved.find(static_cast<char>(c)) != std::string_view::npos) {
      out += static_cast<char>(c);
    } else if (c == ' ' && encoding.spaceAsPlus) {
      out += '+';
    } else {
      out += '%';
      out += kUpperHex[c >> 4];
      out += kUpperHex[c & 0x0F];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text, PercentDecoding decoding) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && decoding.plusIsSpace) {
      out += ' ';
      continue;
    }
    // Both digits must lie inside the text. For "%4" at the end, i + 2 equals the size, so high is
    // -1 and the "%" counts as malformed.
    const int high = c == '%' && i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      // Skips the two digits; the loop's ++i then moves past the whole escape.
      i += 2;
    } else if (c == '%' && !decoding.keepMalformedEscapes) {
      return std::nullopt;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace quill::common
