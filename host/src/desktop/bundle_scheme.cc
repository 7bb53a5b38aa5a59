// Serves bundle files to WebKit: 200 with the file's MIME type, or 404 "not found".
#include "desktop/bundle_scheme.h"

#include <string>
#include <utility>
#include <vector>

#include "bundle/page_policy.h"

namespace quill::host {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// What the scheme's handler needs: the bundle and the headers every answer carries.
struct SchemeState {
  // A reference only: the bundle has to outlive the web context, and the policy headers are
  // computed once, at registration.
  const Bundle& bundle;
  Headers headers;
};

// The body moves into a heap string owned by the GBytes; its free function deletes it when the
// last reference goes, so WebKit can read the stream after this returns. The three unrefs drop
// only this function's references.
void finish(WebKitURISchemeRequest* request, const Headers& extra, int status,
            const std::string& mime, std::string body) {
  auto* owned = new std::string(std::move(body));
  GBytes* bytes = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, guint(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, mime.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  // The headers replace the response's own type: with nosniff, a missing one refuses the file.
  soup_message_headers_append(headers, "Content-Type", mime.c_str());
  for (const auto& [name, value] : extra) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void onBundleRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* state = static_cast<const SchemeState*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // A null path is treated as "/", which the bundle's lookup maps to its index page.
  auto file = state->bundle.get(path ? path : "/");
  if (!file) {
    // The bundle's error message becomes the plain-text 404 body.
    finish(request, state->headers, 404, "text/plain", file.error().message);
    return;
  }
  finish(request, state->headers, 200, file->mimeType, std::move(file->bytes));
}

}  // namespace

bool isAppPage(std::string_view uri) {
  const std::string_view origin = kAppOrigin;
  return uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

void registerBundleScheme(WebKitWebContext* context, const Bundle& bundle) {
  // The policy is built from the bundle's inline script digests; the state is freed by the destroy
  // callback when the context drops the scheme.
  auto* state = new SchemeState{bundle, pageSecurityHeaders(contentSecurityPolicy(
                                            bundle.inlineScriptDigests(), kAppOrigin))};
  webkit_web_context_register_uri_scheme(context, kAppScheme, onBundleRequest, state,
                                         [](gpointer data) {
                                           delete static_cast<SchemeState*>(data);
                                         });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  // Marking the scheme secure and CORS-enabled lets the application's pages use it like an https
  // origin.
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace quill::host
