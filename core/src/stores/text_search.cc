// Case folding for searches (see text_search.h).
#include "stores/text_search.h"

namespace quill {
namespace {

// The lower-case partner of a code point of Latin-1 and Latin Extended-A, or the code point.
char32_t lowerLatin(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x178) return 0xFF;
  bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1)) return c + 1;
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {  // only two-byte code points are ever changed by lowerLatin
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string foldCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + 32 : byte);
      continue;
    }
    bool twoBytes = (byte & 0xE0) == 0xC0 && i + 1 < text.size() &&
                    (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (!twoBytes) {
      out += text[i];
      continue;
    }
    char32_t c = ((byte & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F);
    appendUtf8(out, lowerLatin(c));
    ++i;
  }
  return out;
}

bool containsIgnoringCase(std::string_view text, std::string_view foldedNeedle) {
  if (foldedNeedle.empty()) return true;
  return foldCase(text).find(foldedNeedle) != std::string::npos;
}

}  // namespace quill
