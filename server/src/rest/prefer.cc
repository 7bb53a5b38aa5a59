// Prefer header parsing (see prefer.h).
#include "rest/prefer.h"

namespace quill::server {
namespace {

// Only spaces and tabs are trimmed; a value that is all blanks becomes "".
std::string trim(const std::string& text) {
  const size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// This joins the honoured values with ", ", for example "return=representation, count=exact".
void addApplied(Preferences& p, const std::string& value) {
  p.applied += (p.applied.empty() ? "" : ", ") + value;
}

}  // namespace

Preferences parsePreferences(const Request& request) {
  Preferences p;
  bool seenReturn = false, seenCount = false, seenResolution = false, seenMissing = false;
  for (const auto& header : request.headerValues("prefer")) {
    size_t start = 0;
    // Using <= also handles the part after the last comma; when no comma is left, the substr takes
    // the rest of the header and start moves past the end to stop the loop.
    while (start <= header.size()) {
      const size_t comma = header.find(',', start);
      const std::string value = trim(header.substr(start, comma - start));
      start = comma == std::string::npos ? header.size() + 1 : comma + 1;
      // Only the first value of each kind counts; later ones of that kind are ignored and left out
      // of applied.
      if (!seenReturn && (value == "return=minimal" || value == "return=representation" ||
                          value == "return=headers-only")) {
        seenReturn = true;
        // substr(7) drops "return=", so returnMode becomes "minimal", "representation" or
        // "headers-only".
        p.returnMode = value.substr(7);
        addApplied(p, value);
      } else if (!seenCount && (value == "count=exact" || value == "count=planned" ||
                                value == "count=estimated")) {
        // All three count variants set the same flag.
        seenCount = p.count = true;
        addApplied(p, value);
      } else if (!seenResolution && (value == "resolution=merge-duplicates" ||
                                     value == "resolution=ignore-duplicates")) {
        seenResolution = true;
        // substr(11) drops "resolution=", which leaves merge-duplicates or ignore-duplicates.
        p.resolution = value.substr(11);
        addApplied(p, value);
      } else if (!seenMissing && value == "missing=default") {
        seenMissing = p.missingDefault = true;
        addApplied(p, value);
      }
    }
  }
  return p;
}

}  // namespace quill::server
