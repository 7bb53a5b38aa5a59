// Request path resolution and MIME rules of the bundle, as tables of cases.
#include "bundle/resolve.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

// The expected lists show the rule "no key twice": for "" and "/" the final "/index.html" fallback
// is already the first key, so only three keys remain instead of four.
TEST(ResolveTest, CandidateKeysFollowTheFallbackOrder) {
  struct Case {
    std::string path;
    std::vector<std::string> keys;
  };
  // Percent decoding happens before the keys are built ("/a%20b.txt" gives "/a b.txt"), one
  // trailing slash is dropped ("/tasks/" and "/tasks" agree, "//" keeps "/"), and a missing
  // leading slash is added ("tasks").
  const std::vector<Case> cases = {
      {"", {"/index.html", "/index.html.html", "/index.html/index.html"}},
      {"/", {"/index.html", "/index.html.html", "/index.html/index.html"}},
      {"/tasks", {"/tasks", "/tasks.html", "/tasks/index.html", "/index.html"}},
      {"/tasks/", {"/tasks", "/tasks.html", "/tasks/index.html", "/index.html"}},
      {"/a%20b.txt", {"/a b.txt", "/a b.txt.html", "/a b.txt/index.html", "/index.html"}},
      {"/x%zz%4", {"/x%zz%4", "/x%zz%4.html", "/x%zz%4/index.html", "/index.html"}},
      {"/caf%C3%A9", {"/café", "/café.html", "/café/index.html", "/index.html"}},
      {"tasks", {"/tasks", "/tasks.html", "/tasks/index.html", "/index.html"}},
      {"//", {"/", "/.html", "//index.html", "/index.html"}},
  };
  // Streaming the input into the failure message names the row that broke.
  for (const auto& c : cases) EXPECT_EQ(candidateKeys(c.path), c.keys) << c.path;
}

TEST(ResolveTest, PercentDecodingKeepsBadEscapesAndReplacesInvalidUtf8) {
  // "%2F" still decodes to "/", and each byte of an invalid sequence becomes its own replacement
  // character, so the three-byte surrogate form yields three of them.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%41%42", "AB"},
      {"%", "%"},
      {"%4", "%4"},
      {"%g1", "%g1"},
      {"100%", "100%"},
      {"%2F", "/"},
      {"%FF", "\xEF\xBF\xBD"},
      {"a%C3", "a\xEF\xBF\xBD"},
      {"%E2%82%AC", "€"},
      {"%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a UTF-16 surrogate
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percentDecode(in), out) << in;
}

TEST(ResolveTest, MimeTypeFromSignatureThenExtension) {
  using namespace std::string_literals;
  // The `s` suffix keeps the embedded NULs; a plain literal would build a string that stops at the
  // first "\0".
  const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s;
  // The literal is split because in "\x20ftyp" the hex escape would also swallow the 'f', which is
  // a hex digit.
  const std::string mp4 = "\0\0\0\x20"
                          "ftypisom\0\0\2\0"s;
  struct Case {
    std::string path, head, mime;
  };
  // The rows pin the priority: a signature beats ".bin" but not ".svg", a wrong head falls back to
  // the extension ("/clip.mp4"), and a path whose only dot is in a directory ("/dir.v2/file") has
  // no extension, so it is text/html.
  const std::vector<Case> cases = {
      {"/icon-192x192.png", png, "image/png"},
      {"/logo.bin", png, "image/png"},      // content wins over the extension
      {"/icon.svg", png, "image/svg+xml"},  // .svg never sniffed
      {"/icon.svg", "<svg xmlns=", "image/svg+xml"},
      {"/favicon.ico", "\0\0\1\0\1\0"s, "image/vnd.microsoft.icon"},
      {"/f.woff2", "wOF2\0\1\0\0", "font/woff2"},
      {"/f.woff", "wOFF\0\1\0\0", "font/woff"},
      {"/assets/demo/Quillmarke.mp4", mp4, "video/mp4"},
      {"/a.css", "body{}", "text/css"},
      {"/a.styl", "", "text/css"},
      {"/a.csv", "a,b", "text/csv"},
      {"/a.js", "import x", "text/javascript"},
      {"/a.mjs", "", "text/javascript"},
      {"/manifest.json", "{\"name\":1}", "application/json"},
      {"/x.jsonld", "{}", "application/ld+json"},
      {"/clip.mp4", "not a video", "video/mp4"},
      {"/x.rtf", "{\\rtf1", "application/rtf"},
      {"/tasks/index.txt", "0:[]", "text/plain"},
      {"/index.html", "<!doctype html>", "text/html"},
      {"/manifest.webmanifest", "{}", "application/manifest+json"},
      {"/sw.js", "self.addEventListener", "text/javascript"},
      {"/LICENSE", "MIT", "text/html"},
      {"/dir.v2/file", "x", "text/html"},
  };
  for (const auto& c : cases) EXPECT_EQ(mimeTypeFor(c.path, c.head), c.mime) << c.path;
}

}  // namespace
}  // namespace quill::host
