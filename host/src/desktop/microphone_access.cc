// Microphone access of the desktop window (see microphone_access.h).
#include "desktop/microphone_access.h"

#include <string>

#include "desktop/bundle_scheme.h"
#include "log/log.h"

namespace quill::host {
namespace {

gboolean decideMediaRequest(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  // Non-media requests return FALSE so another handler, or WebKit's default, decides them.
  if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;  // others decide
  auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
  // A view without a URI passes "", which isAppPage rejects, so the request is denied.
  const char* uri = webkit_web_view_get_uri(view);
  const bool allowed = microphoneAllowed(uri ? uri : "",
                                         webkit_user_media_permission_is_for_audio_device(media),
                                         webkit_user_media_permission_is_for_video_device(media));
  if (allowed) {
    webkit_permission_request_allow(request);
  } else {
    logInfo(std::string("[Host] media request refused for ") + (uri ? uri : "(no page)"));
    webkit_permission_request_deny(request);
  }
  // TRUE marks the request as handled after it was allowed or denied.
  return TRUE;
}

}  // namespace

bool microphoneAllowed(std::string_view pageUri, bool wantsAudio, bool wantsVideo) {
  // For example, an app page asking for audio and video is refused, since any video request fails.
  return isAppPage(pageUri) && wantsAudio && !wantsVideo;
}

void installMicrophoneAccess(WebKitWebView* view) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Media streams are off by default in WebKitGTK; without them getUserMedia is unavailable to the
  // page.
  webkit_settings_set_enable_media_stream(settings, TRUE);
  webkit_settings_set_enable_mediasource(settings, TRUE);
  g_signal_connect(view, "permission-request", G_CALLBACK(decideMediaRequest), nullptr);
}

}  // namespace quill::host
