// Mailer sends the server's mails: over SMTP when a relay is configured, else into the outbox.
// A message the relay refuses or cannot take in time is written to the outbox as well, and the
// failure is logged without secrets, so no mail is lost and the request that sent it succeeds.
// Stateless after construction; any worker thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "mail/mail_message.h"
#include "mail/smtp_sender.h"

namespace quill::server {

using LogLine = std::function<void(const std::string&)>;

class Mailer {
 public:
  Mailer(std::filesystem::path outboxDir, std::optional<SmtpSettings> smtp, LogLine log);

  // Sends the message. Throws std::runtime_error only when the outbox cannot be written either.
  void send(const MailMessage& message) const;

 private:
  std::filesystem::path outboxDir_;
  std::optional<SmtpSettings> smtp_;
  LogLine log_;
};

}  // namespace quill::server
