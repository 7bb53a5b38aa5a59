// Which media requests the desktop window grants: audio only, from the application's pages.
#include "desktop/microphone_access.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

TEST(MicrophoneAccessTest, OnlyTheApplicationsPagesGetTheMicrophoneAndNothingElse) {
  const struct {
    const char* page;
    bool audio, video, granted;
  } cases[] = {
      {"app://quillmark/notes?id=1", true, false, true},
      {"app://quillmark", true, false, true},
      {"app://quillmark/notes", true, true, false},  // the camera too
      {"app://quillmark/notes", false, true, false},
      {"app://quillmark.evil.example/", true, false, false},
      {"https://example.com/", true, false, false},
      {"", true, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(microphoneAllowed(c.page, c.audio, c.video), c.granted) << c.page;
  }
}

}  // namespace
}  // namespace quill::host
