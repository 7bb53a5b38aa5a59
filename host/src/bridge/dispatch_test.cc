// Bridge call parsing and the permission table: what reaches the Workspace and what is refused.
#include "bridge/dispatch.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

TEST(DispatchTest, ParsesCallsAndRejectsMalformedOnes) {
  // The extra "id" field plays no part in parsing; only method and args are kept.
  auto call = parseBridgeCall(R"({"id":3,"method":"notes.addNote","args":{"note":{}}})");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->method, "notes.addNote");
  EXPECT_EQ(call->args, json({{"note", json::object()}}));
  // A missing "args" and an explicit null both come out as an empty object.
  EXPECT_EQ(parseBridgeCall(R"({"method":"app.version"})")->args, json::object());
  EXPECT_EQ(parseBridgeCall(R"({"method":"app.version","args":null})")->args, json::object());

  // Covers empty text, a top-level array, non-JSON, a numeric method, an empty method and a string
  // for args; each must fail with invalid_args.
  for (const char* bad : {"", "[]", "nope", R"({"method":3})", R"({"method":""})",
                          R"({"method":"a.b","args":"text"})"}) {
    auto parsed = parseBridgeCall(bad);
    ASSERT_FALSE(parsed) << bad;
    EXPECT_EQ(parsed.error().code, ErrorCode::kInvalidArgs) << bad;
  }
}

TEST(DispatchTest, PermissionTableGrantsOnlyListedOperations) {
  PermissionTable table({"app.version", "notes.addNote"});
  EXPECT_FALSE(table.check("app.version"));
  // Unlisted names and a case variant of a granted one ("app.Version") are all refused, with the
  // method echoed in the message.
  for (const char* refused : {"window.setSize", "window.close", "app.Version", "fs.writeFile"}) {
    auto error = table.check(refused);
    ASSERT_TRUE(error) << refused;
    EXPECT_EQ(error->message, std::string("Operation not permitted: ") + refused);
  }
}

}  // namespace
}  // namespace quill::host
