// SMTP delivery through libcurl (see smtp_sender.h).
#include "mail/smtp_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "mail/mail_message.h"

namespace quill::server {
namespace {

// Holds a reference to the message, so it must outlive curl_easy_perform; sendOverSmtp keeps it on
// its stack.
struct Upload {
  const std::string& text;
  size_t sent = 0;
};

// Copies as much of the rest of the message as fits in libcurl's buffer and advances the offset.
// Returning 0 ends the upload: a 10-byte message with a 4-byte buffer goes out as 4, 4, 2, then 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* userData) {
  auto* upload = static_cast<Upload*>(userData);
  const size_t chunk = std::min(size * count, upload->text.size() - upload->sent);
  std::memcpy(buffer, upload->text.data() + upload->sent, chunk);
  upload->sent += chunk;
  return chunk;
}

// One deleter for both libcurl handle types, so unique_ptr releases them on every return path of
// sendOverSmtp.
struct CurlFree {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Connection, TLS and credential options of the relay.
void configureRelay(CURL* curl, const SmtpSettings& smtp) {
  curl_easy_setopt(curl, CURLOPT_URL, smtp.url.c_str());
  // Any other scheme in the configured URL makes the transfer fail instead of reaching another
  // protocol.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  const bool credentials = !smtp.user.empty();
  if (credentials) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, smtp.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, smtp.password.c_str());
  }
  // A password never crosses the network in the clear: no STARTTLS, no login.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, credentials ? CURLUSESSL_ALL : CURLUSESSL_TRY);
  // The connect phase is capped at 5 seconds but never exceeds the total: a timeout of 10 gives 5
  // to connect, a timeout of 3 gives 3.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, std::min(smtp.timeoutSeconds, 5L));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, smtp.timeoutSeconds);
  // Stops libcurl from using signals for its timeouts, which matters when it runs on a worker
  // thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

}  // namespace

tl::expected<void, std::string> sendOverSmtp(const SmtpSettings& smtp, const std::string& to,
                                             const std::string& renderedMessage) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return tl::unexpected(std::string("cannot start libcurl"));
  configureRelay(curl.get(), smtp);
  // mailAddressOf reduces "Name <address>" to the bare address, and SMTP envelope commands want it
  // in angle brackets.
  const std::string from = "<" + mailAddressOf(smtp.from) + ">";
  std::unique_ptr<curl_slist, CurlFree> recipients(
      curl_slist_append(nullptr, ("<" + mailAddressOf(to) + ">").c_str()));
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients.get());
  Upload upload{renderedMessage};
  curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, readUpload);
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  // Zero-initialized so that *detail is false when libcurl writes no detail; the buffer must stay
  // alive until perform returns.
  char detail[CURL_ERROR_SIZE] = "";
  curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, detail);
  const CURLcode rc = curl_easy_perform(curl.get());
  if (rc == CURLE_OK) return {};
  // The text is libcurl's generic message for the code, followed by ": detail" only when the error
  // buffer was filled.
  return tl::unexpected(std::string(curl_easy_strerror(rc)) + (*detail ? ": " : "") + detail);
}

}  // namespace quill::server
