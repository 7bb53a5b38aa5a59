// Serves bundle files to WebKit: 200 with the file's MIME type, or 404 "not found".
#include "desktop/bundle_scheme.h"

#include <string>

namespace quill::host {
namespace {

void finish(WebKitURISchemeRequest* request, int status, const std::string& mime,
            std::string body) {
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
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void onBundleRequest(WebKitURISchemeRequest* request, gpointer data) {
  const auto* bundle = static_cast<const Bundle*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  auto file = bundle->get(path ? path : "/");
  if (!file) {
    finish(request, 404, "text/plain", file.error().message);
    return;
  }
  finish(request, 200, file->mimeType, std::move(file->bytes));
}

}  // namespace

void registerBundleScheme(WebKitWebContext* context, const Bundle& bundle) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, onBundleRequest,
                                         const_cast<Bundle*>(&bundle), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

}  // namespace quill::host
