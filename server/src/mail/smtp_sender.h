// Hands one rendered message to an SMTP relay with libcurl: smtp:// (STARTTLS demanded when
// credentials are sent, used when offered otherwise) or smtps:// (TLS from the start), bounded
// by a timeout. Blocking; called on the worker thread that sends the mail.
#pragma once

#include <string>

#include <tl/expected.hpp>

namespace quill::server {

struct SmtpSettings {
  std::string url;       // "smtp://host:port" or "smtps://host:port", without credentials
  std::string from;      // "Name <address>" or "address"
  std::string user;      // empty: no authentication
  std::string password;  // never logged
  long timeoutSeconds = 10;
};

// Delivers `renderedMessage` to `to`; the error text names the failure (never a credential).
tl::expected<void, std::string> sendOverSmtp(const SmtpSettings& smtp, const std::string& to,
                                             const std::string& renderedMessage);

}  // namespace quill::server
