// The device a sign-in came from, read from its User-Agent header: a small rule table for the
// browsers, systems and devices people actually use (not a full user-agent database).
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace quill::server {

// What the parser recognised; an empty field was not recognised.
struct ParsedUserAgent {
  std::string browser;  // "Chrome", "Mobile Safari", "Firefox", ...
  std::string os;       // "Windows", "iOS", "Android", "macOS", "Linux", ...
  std::string vendor;   // "Apple", "Samsung", ...
  std::string model;    // "iPhone", "iPad", "SM-S911B", ...
  std::string type;     // "mobile", "tablet", "smarttv", "console", "wearable"; empty: none
};

ParsedUserAgent parseUserAgent(std::string_view userAgent);

// The device columns of a sign-in trail row.
struct DeviceFields {
  std::string deviceName;  // "vendor model", else the OS, else "Unknown Device"
  std::string deviceType;  // "mobile" | "tablet" | "desktop" | "unknown"
  std::string browser;     // else "Unknown Browser"
  std::string os;          // else "Unknown OS"
};

// Device columns for a User-Agent header; an empty header gives type "unknown" and the
// "Unknown ..." names.
DeviceFields deviceFields(std::string_view userAgent);

}  // namespace quill::server
