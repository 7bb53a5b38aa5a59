// The providers' JSON POST (see json_post.h). Worker threads.
#include "ai/remote/json_post.h"

#include <curl/curl.h>

#include <memory>

namespace quill::server::ai {
namespace {

// The two overloads let the same deleter type free either an easy handle or a header list with the
// matching curl call.
struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl write callback: it appends each chunk to the std::string given through WRITEDATA.
// Returning any count other than size * count would make curl abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

}  // namespace

// Thin wrapper that fixes the content type to application/json.
JsonReply postJson(const std::string& url, const std::vector<std::string>& headers,
                   const std::string& body, std::chrono::seconds timeout) {
  return postBody(url, headers, "application/json", body, timeout);
}

JsonReply postBody(const std::string& url, const std::vector<std::string>& headers,
                   const std::string& contentType, const std::string& body,
                   std::chrono::seconds timeout) {
  // The status starts at 0, so every early return below reports "unreachable" together with a
  // failure text.
  JsonReply reply;
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) {
    reply.failure = "curl could not start";
    return reply;
  }
  // Content-Type goes first, then the caller's headers in their given order.
  curl_slist* list = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  for (const auto& header : headers) list = curl_slist_append(list, header.c_str());
  // Taking ownership here frees the header list on every return path after perform.
  std::unique_ptr<curl_slist, CurlFree> headerList(list);
  // Starts empty so that a failure in which curl writes no detail falls back to
  // curl_easy_strerror.
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  // Only http and https are allowed; a base URL with any other scheme fails in perform.
  curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
  // libcurl does not copy POSTFIELDS; body is the caller's string and outlives perform. The
  // explicit size avoids relying on strlen.
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply.body);
  // The connection phase has a fixed 10-second limit, while the caller's timeout bounds the whole
  // transfer.
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 10L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, long(timeout.count()));
  // Disables signal use, which libcurl needs for timeouts to work safely in multi-threaded
  // programs.
  curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
  const CURLcode rc = curl_easy_perform(curl.get());
  if (rc != CURLE_OK) {
    // On a transport failure any partial body is dropped and the status stays 0, so callers see
    // only the reason.
    reply.failure = detail[0] ? detail : curl_easy_strerror(rc);
    reply.body.clear();
    return reply;
  }
  long status = 0;
  // HTTP error statuses are not curl errors; they arrive here as a successful perform with a 4xx
  // or 5xx code.
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
  reply.status = int(status);
  return reply;
}

}  // namespace quill::server::ai
