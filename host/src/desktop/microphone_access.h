// The desktop window's microphone: the page may record voice notes (WebKit's media streams are
// turned on), and a request to use a microphone is granted only to the application's own pages
// and only for audio (never the camera nor the screen). Main thread.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

namespace quill::host {

// Whether a media request from the page at `pageUri` is granted.
bool microphoneAllowed(std::string_view pageUri, bool wantsAudio, bool wantsVideo);

void installMicrophoneAccess(WebKitWebView* view);

}  // namespace quill::host
