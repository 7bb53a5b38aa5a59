// The libcurl implementation of HttpTransport: one easy handle per request, so concurrent calls
// from the worker pool share nothing. Response header names are lower-cased.
// Called on worker-pool threads only.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "env/http_transport.h"

namespace quill {
namespace {

// Used on header names so HttpResponse::header can match a lower-case name; the unsigned char cast
// keeps tolower defined for bytes above 127.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Removes the space after the colon and the CR LF that ends each raw header line, so " gzip\r\n"
// becomes "gzip".
std::string trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return std::string(text);
}

// libcurl may call this several times per response, so each chunk is appended; returning anything
// other than size*count makes libcurl abort the transfer.
size_t onBody(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// Called once per raw header line, including the status line and the blank line that ends the
// headers; lines without a colon are skipped, so only name/value pairs are stored, in arrival
// order.
size_t onHeader(char* data, size_t size, size_t count, void* out) {
  std::string_view line(data, size * count);
  auto colon = line.find(':');
  if (colon != std::string_view::npos) {
    static_cast<HttpHeaders*>(out)->emplace_back(lowerCase(std::string(line.substr(0, colon))),
                                                 trimmed(line.substr(colon + 1)));
  }
  return size * count;
}

class CurlTransport : public HttpTransport {
 public:
  explicit CurlTransport(std::chrono::milliseconds timeout) : timeout_(timeout) {
    // curl_global_init must run once per process before any handle is made and is not thread-safe
    // itself, hence the static once_flag shared by every instance.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }

  Result<HttpResponse> send(const HttpRequest& request) override {
    CURL* curl = curl_easy_init();
    if (!curl) return fail(ErrorCode::kOffline, "cannot create an HTTP handle");
    HttpResponse response;
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers) {
      headers = curl_slist_append(headers, (name + ": " + value).c_str());
    }
    // An empty Expect header stops curl from waiting for "100 Continue" on larger bodies.
    headers = curl_slist_append(headers, "Expect:");
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // NOBODY makes libcurl stop after the headers, since a HEAD answer has no body to read.
    if (request.method == "HEAD") curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // Write methods get a body even when it is empty, so a bodiless POST still sends a zero
    // length; POSTFIELDSIZE lets the body hold any bytes, NUL included; libcurl reads the buffer
    // during perform, while request is still alive.
    if (!request.body.empty() || request.method == "POST" || request.method == "PATCH" ||
        request.method == "PUT") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &response.headers);
    // timeout_ bounds the whole transfer (15 seconds by default), while connecting alone is capped
    // at 5 seconds.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    // Keeps libcurl from using signals for its timeouts, which matters when several worker threads
    // run transfers at once.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // An empty string asks for every encoding libcurl supports, and the body is decoded before
    // onBody sees it.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    CURLcode code = curl_easy_perform(curl);
    long status = 0;
    // Read before cleanup because the handle is freed next; on a transport failure this status is
    // thrown away.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // Freed only after perform, since libcurl keeps a pointer to the list until the transfer ends.
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    // Only a failure to complete the exchange becomes kOffline; a 4xx or 5xx answer comes back as
    // an ordinary response.
    if (code != CURLE_OK) return fail(ErrorCode::kOffline, curl_easy_strerror(code));
    response.status = static_cast<int>(status);
    return response;
  }

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace

// Exact comparison, so callers must pass a lower-case name; with repeated headers the first one
// received wins.
std::string HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return value;
  }
  return "";
}

std::unique_ptr<HttpTransport> makeCurlTransport(std::chrono::milliseconds timeout) {
  return std::make_unique<CurlTransport>(timeout);
}

}  // namespace quill
