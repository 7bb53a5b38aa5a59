// Where the window may go: the app's own pages stay in the window; a link to a web or mail
// address opens in the system's browser or mail program; anything else (file:, javascript:,
// data:, other schemes) is refused. Files the page hands over as downloads are saved where the
// user chooses in a save dialog.
#pragma once

#include <webkit2/webkit2.h>
#include <string_view>

namespace quill::host {

enum class Navigation {
  kStay,         // an app:// page: loads in the window
  kOpenOutside,  // http(s) or mailto: handed to the desktop's default program
  kRefuse,       // anything else
};

// What to do with a request for `uri`. Pure.
Navigation classifyNavigation(std::string_view uri);

// Connects the policy to the view and the save dialog to the context's downloads.
void installNavigationPolicy(WebKitWebView* view, WebKitWebContext* context);

}  // namespace quill::host
