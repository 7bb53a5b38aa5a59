// The app:// scheme of the desktop web view: every request to app://quillmark/... is answered
// from the in-memory UI bundle (secure, CORS-enabled scheme) with the page policy headers.
// Main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "bundle/bundle.h"

namespace quill::host {

inline constexpr const char* kAppScheme = "app";
inline constexpr const char* kAppOrigin = "app://quillmark";

// True for a page of the application itself (app://quillmark or below it).
bool isAppPage(std::string_view uri);

// Registers the scheme on `context`; `bundle` must outlive the context.
void registerBundleScheme(WebKitWebContext* context, const Bundle& bundle);

}  // namespace quill::host
