// Checks shared by the fuzz targets: an invariant that must hold (else the target aborts with
// its description, which libFuzzer reports as a crash and saves the input), and a strict UTF-8
// check for texts that must stay valid. Header-only; the targets are single-threaded.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quill::fuzz {

inline void require(bool holds, const char* invariant) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", invariant);
  std::abort();
}

// True for well-formed UTF-8 (no overlong forms, surrogates or points past U+10FFFF).
inline bool isValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t extra = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
      ++at;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (at + extra >= text.size()) return false;
    for (size_t i = 1; i <= extra; ++i) {
      const auto byte = static_cast<unsigned char>(text[at + i]);
      if (i == 1 ? (byte < low || byte > high) : (byte & 0xC0) != 0x80) return false;
    }
    at += extra + 1;
  }
  return true;
}

}  // namespace quill::fuzz
