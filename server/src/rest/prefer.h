// The Prefer request header: comma-separated preferences, possibly repeated; the first value of
// each kind wins and unknown values are ignored. Pure; any thread.
#pragma once

#include <string>

#include "http/message.h"

namespace quill::server {

struct Preferences {
  std::string returnMode = "minimal";  // minimal | headers-only | representation
  bool count = false;                  // count=exact|planned|estimated
  std::string resolution;              // "" | merge-duplicates | ignore-duplicates
  bool missingDefault = false;         // missing=default
  std::string applied;                 // the honoured values, for Preference-Applied
};

Preferences parsePreferences(const Request& request);

}  // namespace quill::server
