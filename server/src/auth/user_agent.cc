// User-Agent rules (see user_agent.h). Each table is read top-down and the first token found
// wins, so the more specific tokens come first ("Edg/" before "Chrome/", "iPhone" before
// "Mac OS X", which iPhones also send).
#include "auth/user_agent.h"

#include <array>

namespace quill::server {
namespace {

struct NameRule {
  std::string_view token;
  std::string_view name;
};

// The order of kBrowsers decides results. "Chromium/" sits before "Chrome/", and Safari has no row
// here. The test strings show that Chrome-based headers also carry "Safari/", so browserOf tries
// Safari only after every row has failed.
constexpr std::array kBrowsers{
    NameRule{"Edg/", "Edge"},
    NameRule{"EdgA/", "Edge"},
    NameRule{"EdgiOS/", "Edge"},
    NameRule{"Edge/", "Edge"},
    NameRule{"OPR/", "Opera"},
    NameRule{"Opera", "Opera"},
    NameRule{"SamsungBrowser/", "Samsung Internet"},
    NameRule{"YaBrowser/", "Yandex"},
    NameRule{"Vivaldi/", "Vivaldi"},
    NameRule{"FxiOS/", "Firefox"},
    NameRule{"Firefox/", "Firefox"},
    NameRule{"CriOS/", "Chrome"},
    NameRule{"Chromium/", "Chromium"},
    NameRule{"Chrome/", "Chrome"},
    NameRule{"MSIE ", "IE"},
    NameRule{"Trident/", "IE"},
};

// Matching is case-sensitive. "Windows Phone" must precede "Windows", which it contains. "Android"
// must precede "Linux", because the Android test headers say "Linux" too. The Tizen test header's
// "LINUX" does not match "Linux".
constexpr std::array kSystems{
    NameRule{"Windows Phone", "Windows Phone"},
    NameRule{"Windows", "Windows"},
    NameRule{"iPhone", "iOS"},
    NameRule{"iPad", "iOS"},
    NameRule{"iPod", "iOS"},
    NameRule{"watchOS", "watchOS"},
    NameRule{"CrOS", "Chrome OS"},
    NameRule{"Android", "Android"},
    NameRule{"Tizen", "Tizen"},
    NameRule{"Web0S", "webOS"},
    NameRule{"webOS", "webOS"},
    NameRule{"PlayStation", "PlayStation"},
    NameRule{"Mac OS X", "macOS"},
    NameRule{"Macintosh", "macOS"},
    NameRule{"Ubuntu", "Ubuntu"},
    NameRule{"Fedora", "Fedora"},
    NameRule{"FreeBSD", "FreeBSD"},
    NameRule{"Linux", "Linux"},
};

// An empty vendor or model here makes deviceFields name the device by its OS instead, as with
// "SMART-TV" or LG's "Web0S".
struct DeviceRule {
  std::string_view token;
  std::string_view vendor;
  std::string_view model;
  std::string_view type;
};

// The first row that matches sets vendor, model and type and ends readDevice, so Android model
// parsing never runs for these headers. Only "mobile" and "tablet" survive into deviceFields; the
// other types become "unknown".
constexpr std::array kDevices{
    DeviceRule{"iPad", "Apple", "iPad", "tablet"},
    DeviceRule{"iPhone", "Apple", "iPhone", "mobile"},
    DeviceRule{"iPod", "Apple", "iPod touch", "mobile"},
    DeviceRule{"watchOS", "Apple", "Watch", "wearable"},
    DeviceRule{"AppleTV", "Apple", "TV", "smarttv"},
    DeviceRule{"CrKey", "Google", "Chromecast", "smarttv"},
    DeviceRule{"BRAVIA", "Sony", "BRAVIA", "smarttv"},
    DeviceRule{"Web0S", "LG", "", "smarttv"},
    DeviceRule{"SMART-TV", "", "", "smarttv"},
    DeviceRule{"SmartTV", "", "", "smarttv"},
    DeviceRule{"HbbTV", "", "", "smarttv"},
    DeviceRule{"PlayStation", "Sony", "PlayStation", "console"},
    DeviceRule{"Xbox", "Microsoft", "Xbox", "console"},
    DeviceRule{"Nintendo", "Nintendo", "", "console"},
};

// Android model names start with their maker's prefix.
constexpr std::array kAndroidVendors{
    NameRule{"SM-", "Samsung"},     NameRule{"GT-", "Samsung"},   NameRule{"Pixel", "Google"},
    NameRule{"Nexus", "Google"},    NameRule{"moto", "Motorola"}, NameRule{"Redmi", "Xiaomi"},
    NameRule{"ONEPLUS", "OnePlus"}, NameRule{"HUAWEI", "Huawei"},
};

// This is a plain case-sensitive substring search anywhere in the text, not a word or prefix
// match.
bool has(std::string_view text, std::string_view token) {
  return text.find(token) != std::string_view::npos;
}

// The name comes from the first rule, in table order, whose token occurs anywhere in the text. The
// result is an empty string when none does, and callers treat empty as "not recognised".
template <typename Rules>
std::string firstName(std::string_view userAgent, const Rules& rules) {
  for (const auto& rule : rules) {
    if (has(userAgent, rule.token)) return std::string(rule.name);
  }
  return "";
}

std::string browserOf(std::string_view userAgent) {
  std::string name = firstName(userAgent, kBrowsers);
  // The Safari fallback needs both "Safari/" and "Version/". The SMART-TV test header has "TV
  // Safari/537.36" but no "Version/", so its browser stays empty and is reported as "Unknown
  // Browser".
  if (name.empty() && has(userAgent, "Safari/") && has(userAgent, "Version/")) {
    name = has(userAgent, "Mobile/") ? "Mobile Safari" : "Safari";
  }
  return name;
}

// The parenthesised item after "Android N" names the model ("SM-S911B Build/TP1A" ->
// "SM-S911B"); reduced or generic items ("K", "Mobile", "wv", "rv:...") name none.
std::string androidModel(std::string_view userAgent) {
  const size_t android = userAgent.find("Android");
  // If "Android" is absent, android is npos and searching for ')' from npos also gives npos, so
  // the one check below covers both cases.
  const size_t close = userAgent.find(')', android);
  if (android == std::string_view::npos || close == std::string_view::npos) return "";
  // items runs from "Android" up to, but not including, the closing parenthesis. For example, it
  // is "Android 14; SM-S911B".
  std::string_view items = userAgent.substr(android, close - android);
  // The first "; " follows the version. From "Android 14; SM-S911B" the model becomes "SM-S911B".
  const size_t separator = items.find("; ");
  if (separator == std::string_view::npos) return "";
  std::string_view model = items.substr(separator + 2);
  model = model.substr(0, model.find(';'));
  // The model is cut at the next ';' and then at " Build/", so "SM-S911B Build/TP1A; wv" also
  // gives "SM-S911B".
  model = model.substr(0, model.find(" Build/"));
  for (std::string_view generic : {"K", "Mobile", "Tablet", "wv", "U"}) {
    if (model == generic) return "";
  }
  // rfind with position 0 is a starts-with test: "rv:121.0" gives an empty model.
  return model.rfind("rv:", 0) == 0 ? "" : std::string(model);
}

// Only one source fills the fields: the first kDevices match or the Android branch. When neither
// applies, vendor and model stay empty and only type may be set.
void readDevice(std::string_view userAgent, ParsedUserAgent& parsed) {
  for (const auto& rule : kDevices) {
    if (!has(userAgent, rule.token)) continue;
    parsed.vendor = rule.vendor;
    parsed.model = rule.model;
    parsed.type = rule.type;
    return;
  }
  if (has(userAgent, "Android")) {
    parsed.model = androidModel(userAgent);
    // The vendor is looked up in the model string only, by substring. An empty model (for example
    // "K") therefore gives an empty vendor.
    parsed.vendor = firstName(parsed.model, kAndroidVendors);
    // "Mobile" anywhere in the header means phone; otherwise it is a tablet. The test header
    // "Android 13; SM-X700 ... Safari" lacks it and becomes "tablet".
    parsed.type = has(userAgent, "Mobile") ? "mobile" : "tablet";
  } else if (has(userAgent, "Mobi")) {
    parsed.type = "mobile";
  } else if (has(userAgent, "Tablet")) {
    parsed.type = "tablet";
  }
}

}  // namespace

// The three lookups are independent, so one token can feed several fields. "iPhone" yields os
// "iOS" and the device "Apple" "iPhone" "mobile".
ParsedUserAgent parseUserAgent(std::string_view userAgent) {
  ParsedUserAgent parsed;
  parsed.browser = browserOf(userAgent);
  parsed.os = firstName(userAgent, kSystems);
  readDevice(userAgent, parsed);
  return parsed;
}

DeviceFields deviceFields(std::string_view userAgent) {
  // Only an empty header gets type "unknown". A non-empty unrecognised one such as "curl/8.4.0"
  // parses to an empty type and so becomes "desktop".
  if (userAgent.empty()) return {"Unknown Device", "unknown", "Unknown Browser", "Unknown OS"};
  const ParsedUserAgent parsed = parseUserAgent(userAgent);
  DeviceFields fields;
  // Both vendor and model are needed. "Android 10; K" has neither, so the name falls back to the
  // OS: "Android".
  if (!parsed.vendor.empty() && !parsed.model.empty()) {
    fields.deviceName = parsed.vendor + " " + parsed.model;
  } else {
    fields.deviceName = parsed.os.empty() ? "Unknown Device" : parsed.os;
  }
  if (parsed.type.empty()) {
    fields.deviceType = "desktop";
  } else if (parsed.type == "mobile" || parsed.type == "tablet") {
    fields.deviceType = parsed.type;
  } else {
    fields.deviceType = "unknown";
  }
  fields.browser = parsed.browser.empty() ? "Unknown Browser" : parsed.browser;
  fields.os = parsed.os.empty() ? "Unknown OS" : parsed.os;
  return fields;
}

}  // namespace quill::server
