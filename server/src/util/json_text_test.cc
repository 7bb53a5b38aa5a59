// appendJsonString gives what the JSON library prints, for plain and escaped text alike.
#include "util/json_text.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace quill::server {
namespace {

TEST(JsonTextTest, MatchesTheLibraryPrinter) {
  // The first two cases take the copy-as-is path. The others contain a quote, a backslash, control
  // bytes, non-ASCII bytes or invalid UTF-8, so they go through the printer. The NUL case is built
  // with an explicit length of 8 so it is not cut at the \0.
  const std::string cases[] = {"",
                               "plain text",
                               "quote \" and \\ backslash",
                               "tab\tnew\nline",
                               std::string("nul\0byte", 8),
                               "accentué ✓",
                               "\x01\x1f",
                               "bad \xff utf-8"};
  for (const auto& text : cases) {
    // Starting from "x" checks that the text is appended, not assigned.
    std::string out = "x";
    appendJsonString(out, text);
    EXPECT_EQ(out, "x" + nlohmann::json(text).dump(-1, ' ', false,
                                                   nlohmann::json::error_handler_t::replace))
        << text;
  }
}

}  // namespace
}  // namespace quill::server
