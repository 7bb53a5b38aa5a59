// The UI's method map (ui/src/bridge/methods.ts) against the core's bridge table: every method
// the UI calls must exist in the core, so a renamed or missing method fails here, not in a page.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "quill/workspace.h"
#include "test_backend.h"

namespace quill {
namespace {

std::vector<std::string> uiMethodNames() {
  std::ifstream file(std::string(QUILL_SOURCE_DIR) + "/ui/src/bridge/methods.ts");
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();
  // Only the `methods` map: from its opening brace to the first closing one.
  const size_t start = source.find("export const methods");
  const size_t end = source.find('}', start);
  std::vector<std::string> names;
  if (start == std::string::npos || end == std::string::npos) return names;
  const std::string map = source.substr(start, end - start);
  const std::regex entry(R"re(:\s*"([a-zA-Z]+\.[a-zA-Z]+)")re");
  for (std::sregex_iterator it(map.begin(), map.end(), entry), last; it != last; ++it) {
    names.push_back((*it)[1]);
  }
  return names;
}

TEST(UiMethodMapTest, EveryMethodTheUiCallsIsInTheCoreTable) {
  testing::TempDir dir;
  Workspace workspace({dir.path(), "http://127.0.0.1:9", "unused-key", "desktop"});
  const auto core = workspace.methodNames();
  const auto ui = uiMethodNames();
  ASSERT_FALSE(ui.empty()) << "no method found in ui/src/bridge/methods.ts";
  for (const auto& name : ui) {
    EXPECT_TRUE(std::find(core.begin(), core.end(), name) != core.end())
        << "the UI calls " << name << " but the core has no such method";
  }
}

}  // namespace
}  // namespace quill
