// Where the desktop window may go: its own pages, links opened outside, everything else refused.
#include "desktop/navigation_policy.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

// Each row pairs a URI with the verdict classifyNavigation must give. The rows include a host that
// only starts with the app origin, a blob URL whose inner origin is foreign, an upper-case scheme
// and the empty string.
TEST(NavigationPolicyTest, OwnPagesStayWebAndMailGoOutsideTheRestIsRefused) {
  struct Case {
    const char* uri;
    Navigation expected;
  };
  const Case cases[] = {
      {"app://quillmark/", Navigation::kStay},
      {"app://quillmark/notes?x=1", Navigation::kStay},
      {"about:blank", Navigation::kStay},
      {"blob:app://quillmark/5f0c2b1e-0000-4000-8000-000000000000", Navigation::kStay},
      {"blob:https://exemple.fr/5f0c2b1e", Navigation::kRefuse},
      {"https://exemple.fr/page", Navigation::kOpenOutside},
      {"HTTP://exemple.fr", Navigation::kOpenOutside},
      {"mailto:nora@exemple.fr", Navigation::kOpenOutside},
      {"app://quillmark.evil.example/", Navigation::kRefuse},
      {"javascript:alert(1)", Navigation::kRefuse},
      {"file:///etc/passwd", Navigation::kRefuse},
      {"data:text/html,<p>x</p>", Navigation::kRefuse},
      {"", Navigation::kRefuse},
  };
  // Streaming c.uri into the assertion puts the row's URI in the failure message, so a failing row
  // names itself.
  for (const auto& c : cases) EXPECT_EQ(classifyNavigation(c.uri), c.expected) << c.uri;
}

}  // namespace
}  // namespace quill::host
