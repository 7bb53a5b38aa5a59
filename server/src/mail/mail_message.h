// A mail the server sends (a confirmation link, for now) and its RFC 5322 form: the one text
// that goes both over SMTP and into the outbox. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace quill::server {

struct MailMessage {
  std::string to;
  std::string subject;   // UTF-8; encoded for the header when it is not plain ASCII
  std::string textBody;  // UTF-8 plain text, lines ended by CRLF
};

// The sender used when none is configured (outbox-only servers).
inline constexpr const char* kDefaultMailSender = "Quillmarke <noreply@localhost>";

// The bare address of "Name <a@b>" or "a@b".
std::string mailAddressOf(const std::string& mailbox);

// The complete message: Date (from `nowMicros`), From, To, Subject, Message-ID, MIME headers,
// a blank line and the body. Header values never carry line breaks.
std::string renderMessage(const MailMessage& message, const std::string& from, int64_t nowMicros);

}  // namespace quill::server
