// Case-insensitive text search for the lists: texts are folded to lower case (ASCII and the
// Latin letters of French and its neighbours, so "ZÈBRE" finds "Zèbre"), then compared
// byte by byte. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quill {

// `text` in lower case; other characters and invalid UTF-8 are kept as they are.
std::string foldCase(std::string_view text);
// Whether `text` holds `foldedNeedle` (already folded) ignoring case.
bool containsIgnoringCase(std::string_view text, std::string_view foldedNeedle);

}  // namespace quill
