// The page policy: inline-script digests found in pages, and the policy's rules.
#include "bundle/page_policy.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

TEST(PagePolicyTest, InlineScriptsAreAdmittedByTheirDigestOnly) {
  // Only the text between the opening tag's ">" and "</script" is hashed.
  EXPECT_EQ(inlineScriptDigests("<p>a</p><script>alert(1)</script>"),
            std::vector<std::string>{"'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='"});
  // Upper-case tags are found, and the newlines and indentation inside the script are part of what
  // is hashed.
  EXPECT_EQ(inlineScriptDigests("<SCRIPT type=\"module\">\n  const x = 1;\n</SCRIPT>"),
            std::vector<std::string>{"'sha256-qdStue+0evJCClwSh6rzOQ9T5YdfOE8f0LHEAu7YsGM='"});
  // The second script has src after other attributes; both are external, so neither yields a
  // digest.
  EXPECT_TRUE(inlineScriptDigests("<script src=\"/theme-init.js\"></script>"
                                  "<script type=\"module\" crossorigin src=\"/a.js\"></script>")
                  .empty());
  // Without a closing tag the scan stops with no digest.
  EXPECT_TRUE(inlineScriptDigests("<script>unterminated").empty());

  const std::string policy = contentSecurityPolicy({"'sha256-abc='"}, "app://quillmark");
  for (const char* rule : {"script-src 'self' app://quillmark 'sha256-abc=';",
                           "connect-src 'self' app://quillmark blob:;", "frame-src 'none'",
                           "object-src 'none'", "frame-ancestors 'none'"}) {
    EXPECT_NE(policy.find(rule), std::string::npos) << rule << " in " << policy;
  }
  // Neither eval nor a blanket inline-script allowance may appear: inline scripts pass only by
  // digest.
  EXPECT_EQ(policy.find("unsafe-eval"), std::string::npos);
  EXPECT_EQ(policy.find("script-src 'self' 'unsafe-inline'"), std::string::npos);
}

}  // namespace
}  // namespace quill::host
