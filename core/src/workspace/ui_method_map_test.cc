// The UI's typed method map (ui/src/bridge/methods.ts) and error codes (ui/src/bridge/errors.ts)
// against the core's own description of its bridge, in both directions: every method and
// event on one side exists on the other with the same argument names and the same optional
// ones, and the UI's error codes are exactly the core's. A renamed method, a missing argument
// or a new code fails here, not in a page.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "quill/error.h"
#include "quill/workspace.h"
#include "test_backend.h"

namespace quill {
namespace {

std::string uiSource(const std::string& relative) {
  std::ifstream file(std::string(QUILL_SOURCE_DIR) + "/ui/src/" + relative);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The body of `export interface <name> {` up to the closing brace at the start of a line.
std::string interfaceBody(const std::string& source, const std::string& name) {
  size_t start = source.find("export interface " + name + " {");
  if (start == std::string::npos) return "";
  size_t end = source.find("\n}", start);
  return source.substr(start, end - start);
}

// "name" or "name?" for each argument, sorted.
using ArgNames = std::set<std::string>;

std::map<std::string, ArgNames> uiMethods() {
  std::string body = interfaceBody(uiSource("bridge/methods.ts"), "Methods");
  std::map<std::string, ArgNames> methods;
  const std::regex entry(R"re("([a-zA-Z]+\.[a-zA-Z]+)": \{ args: (None|\{([^}]*)\}); value)re");
  const std::regex argument(R"re(([A-Za-z_]+)(\??):)re");
  for (std::sregex_iterator it(body.begin(), body.end(), entry), last; it != last; ++it) {
    ArgNames args;
    std::string list = (*it)[3];
    for (std::sregex_iterator a(list.begin(), list.end(), argument); a != last; ++a) {
      args.insert(std::string((*a)[1]) + std::string((*a)[2]));
    }
    methods[(*it)[1]] = args;
  }
  return methods;
}

std::set<std::string> quotedKeys(const std::string& body) {
  std::set<std::string> keys;
  const std::regex key(R"re(\n\s*"([a-z][a-zA-Z]*(\.[a-zA-Z]+)?)":)re");
  for (std::sregex_iterator it(body.begin(), body.end(), key), last; it != last; ++it) {
    keys.insert((*it)[1]);
  }
  return keys;
}

std::set<std::string> uiErrorCodes() {
  std::string source = uiSource("bridge/errors.ts");
  size_t start = source.find("export type BridgeErrorCode");
  std::string body = source.substr(start, source.find(';', start) - start);
  std::set<std::string> codes;
  const std::regex code(R"re(\|\s*"([a-z_]+)")re");
  for (std::sregex_iterator it(body.begin(), body.end(), code), last; it != last; ++it) {
    codes.insert((*it)[1]);
  }
  return codes;
}

class UiMethodMapTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  Workspace workspace{{dir.path(), "http://127.0.0.1:9", "unused-key", "desktop"}};
  json described = workspace.describe();
};

TEST_F(UiMethodMapTest, MethodsAndTheirArgumentsMatchInBothDirections) {
  std::map<std::string, ArgNames> core;
  for (const auto& method : described["methods"]) {
    ArgNames args;
    for (const auto& arg : method["args"]) {
      args.insert(arg["name"].get<std::string>() + (arg["required"].get<bool>() ? "" : "?"));
    }
    core[method["name"]] = args;
  }
  auto ui = uiMethods();
  ASSERT_FALSE(ui.empty()) << "no method found in ui/src/bridge/methods.ts";
  for (const auto& [name, args] : ui) {
    auto found = core.find(name);
    if (found == core.end()) {
      ADD_FAILURE() << "the UI declares " << name << " but the core has no such method";
      continue;
    }
    EXPECT_EQ(args, found->second) << "arguments of " << name;
  }
  for (const auto& [name, args] : core) {
    EXPECT_TRUE(ui.count(name)) << "the core offers " << name << " but the UI's map lacks it";
  }
}

TEST_F(UiMethodMapTest, EventsMatchInBothDirections) {
  std::set<std::string> core;
  for (const auto& event : described["events"]) core.insert(event["name"]);
  std::set<std::string> ui = quotedKeys(interfaceBody(uiSource("bridge/methods.ts"), "Events"));
  EXPECT_EQ(ui, core);
}

TEST_F(UiMethodMapTest, ErrorCodesMatchTheCoreEnum) {
  std::set<std::string> core(kErrorCodes.begin(), kErrorCodes.end());
  EXPECT_EQ(uiErrorCodes(), core);
}

}  // namespace
}  // namespace quill
