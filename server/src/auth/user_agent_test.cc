// Device columns of the sign-in trail from real User-Agent strings, one table of cases.
#include "auth/user_agent.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

// expected lists the columns in DeviceFields order: deviceName, deviceType, browser, os.
struct Case {
  const char* userAgent;
  DeviceFields expected;
};

TEST(UserAgentTest, DeviceFieldsOfRealBrowsers) {
  // The cases cover the ordering rules and fallbacks. Edge's header also carries "Chrome/". The
  // Android "K" model leaves the name to the OS. The TV header has no known browser. A non-empty
  // "curl" header gives "desktop" while an empty one gives "unknown".
  const Case cases[] = {
      {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/120.0.0.0 Safari/537.36",
       {"Windows", "desktop", "Chrome", "Windows"}},
      {"Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/120.0.0.0 Safari/537.36 Edg/120.0.2210.91",
       {"Windows", "desktop", "Edge", "Windows"}},
      {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
       "like Gecko) Version/17.2 Mobile/15E148 Safari/604.1",
       {"Apple iPhone", "mobile", "Mobile Safari", "iOS"}},
      {"Mozilla/5.0 (iPad; CPU OS 16_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
       "Version/16.6 Mobile/15E148 Safari/604.1",
       {"Apple iPad", "tablet", "Mobile Safari", "iOS"}},
      {"Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like "
       "Gecko) Version/17.2 Safari/605.1.15",
       {"macOS", "desktop", "Safari", "macOS"}},
      {"Mozilla/5.0 (X11; Linux x86_64; rv:121.0) Gecko/20100101 Firefox/121.0",
       {"Linux", "desktop", "Firefox", "Linux"}},
      {"Mozilla/5.0 (Linux; Android 14; SM-S911B) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/120.0.6099.144 Mobile Safari/537.36",
       {"Samsung SM-S911B", "mobile", "Chrome", "Android"}},
      {"Mozilla/5.0 (Linux; Android 13; SM-X700) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/116.0.0.0 Safari/537.36",
       {"Samsung SM-X700", "tablet", "Chrome", "Android"}},
      {"Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) "
       "Chrome/120.0.0.0 Mobile Safari/537.36",
       {"Android", "mobile", "Chrome", "Android"}},
      {"Mozilla/5.0 (SMART-TV; LINUX; Tizen 6.0) AppleWebKit/537.36 (KHTML, like Gecko) "
       "76.0.3809.146/6.0 TV Safari/537.36",
       {"Tizen", "unknown", "Unknown Browser", "Tizen"}},
      {"Mozilla/5.0 (PlayStation; PlayStation 5/2.26) AppleWebKit/605.1.15 (KHTML, like Gecko)",
       {"Sony PlayStation", "unknown", "Unknown Browser", "PlayStation"}},
      {"curl/8.4.0", {"Unknown Device", "desktop", "Unknown Browser", "Unknown OS"}},
      {"", {"Unknown Device", "unknown", "Unknown Browser", "Unknown OS"}},
  };
  // EXPECT_EQ keeps going after a mismatch, so every case and every column is checked in one run.
  for (const auto& c : cases) {
    // The raw header is attached to each failure reported in this iteration, which identifies the
    // failing case.
    SCOPED_TRACE(c.userAgent);
    // The const char* converts to a string_view, so the "" case exercises the empty-header branch.
    const DeviceFields fields = deviceFields(c.userAgent);
    EXPECT_EQ(fields.deviceName, c.expected.deviceName);
    EXPECT_EQ(fields.deviceType, c.expected.deviceType);
    EXPECT_EQ(fields.browser, c.expected.browser);
    EXPECT_EQ(fields.os, c.expected.os);
  }
}

}  // namespace
}  // namespace quill::server
