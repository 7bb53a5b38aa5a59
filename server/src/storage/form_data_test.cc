// multipart/form-data reading: the boundary parameter, bodies as browsers and Node build them
// (fields, an unnamed file part with binary bytes), and the malformed bodies that are refused.
#include "storage/form_data.h"

#include <gtest/gtest.h>

#include <string>

namespace quill::server {
namespace {

// Covers mixed-case header and parameter names, a quoted value with a space and a ';', an extra
// parameter, and boundaries that are missing, empty or 71 characters long.
TEST(FormDataTest, BoundaryComesFromTheContentType) {
  const struct {
    std::string header;
    std::optional<std::string> boundary;
  } cases[] = {
      {"multipart/form-data; boundary=----WebKitFormBoundaryA1b2", "----WebKitFormBoundaryA1b2"},
      {"Multipart/Form-Data;BOUNDARY=\"a b;c\"", "a b;c"},
      {"multipart/form-data; charset=utf-8; boundary=x", "x"},
      {"multipart/form-data", std::nullopt},
      {"multipart/form-data; boundary=", std::nullopt},
      {"multipart/form-data; boundary=" + std::string(71, 'b'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(formDataBoundary(c.header), c.boundary) << c.header;
  EXPECT_TRUE(isFormData("multipart/form-data; boundary=x"));
  EXPECT_FALSE(isFormData("multipart/mixed; boundary=x"));
}

TEST(FormDataTest, ReadsFieldsAndAFilePartWithBinaryBytes) {
  // The file bytes hold a CRLF followed by a fake boundary, and a NUL, so the parser must stop at
  // neither.
  const char raw[] = "\x1a\x45\xdf\xa3\r\n--not-the-boundary\r\n\0end";
  // sizeof counts the literal's final NUL, which is dropped. The NUL inside is kept because the
  // string is built from a length.
  const std::string bytes(raw, sizeof raw - 1);  // keeps the NUL byte inside
  // A preamble before the first delimiter and an epilogue after the closing one must both be
  // ignored. The second part also has an empty name and a lower-case disposition header.
  const std::string body = "preamble\r\n--B\r\n"
                           "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                           "--B\r\n"
                           "content-disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                           "Content-Type: audio/webm\r\n\r\n" +
                           bytes +
                           "\r\n"
                           "--B--\r\nepilogue";
  const auto parts = parseFormData(body, "B");
  ASSERT_TRUE(parts) << parts.error();
  ASSERT_EQ(parts->size(), 2u);
  EXPECT_EQ((*parts)[0].name, "cacheControl");
  EXPECT_EQ((*parts)[0].bytes, "3600");
  EXPECT_FALSE((*parts)[0].fileName);
  EXPECT_EQ((*parts)[1].name, "");
  EXPECT_EQ((*parts)[1].fileName, "blob");
  EXPECT_EQ((*parts)[1].contentType, "audio/webm");
  EXPECT_EQ((*parts)[1].bytes, bytes);
}

TEST(FormDataTest, RefusesMalformedBodies) {
  const std::string disposition = "Content-Disposition: form-data; name=\"f\"\r\n\r\n";
  // Every body must be refused. The two unmarked entries cover a disposition type other than
  // form-data and a header line without a colon.
  const std::string bodies[] = {
      "",                                                         // no opening boundary
      "--B\r\n" + disposition + "data",                           // no closing boundary
      "--B\r\n" + disposition + "data\r\n--C--",                  // another boundary
      "--Bjunk\r\n" + disposition + "x\r\n--B--",                 // boundary line not ended
      "--B\r\nContent-Type: text/plain\r\n\r\nx\r\n--B--",        // no Content-Disposition
      "--B\r\nContent-Disposition: form-data\r\n\r\nx\r\n--B--",  // no name
      "--B\r\nContent-Disposition: attachment; name=\"f\"\r\n\r\nx\r\n--B--",
      "--B\r\nno colon here\r\n\r\nx\r\n--B--",
      "--B\r\n" + disposition,  // headers, then nothing
  };
  for (const auto& body : bodies) EXPECT_FALSE(parseFormData(body, "B")) << body;
}

}  // namespace
}  // namespace quill::server
