// Mail delivery with the outbox as the fallback (see mailer.h).
#include "mail/mailer.h"

#include <nlohmann/json.hpp>

#include "mail/outbox.h"
#include "util/time.h"

namespace quill::server {

Mailer::Mailer(std::filesystem::path outboxDir, std::optional<SmtpSettings> smtp, LogLine log)
    : outboxDir_(std::move(outboxDir)), smtp_(std::move(smtp)), log_(std::move(log)) {}

void Mailer::send(const MailMessage& message) const {
  // Without a relay the sender falls back to kDefaultMailSender; with one, the relay's configured
  // sender is used.
  const std::string from = smtp_ ? smtp_->from : kDefaultMailSender;
  // The message is rendered once, so the relay and the outbox get exactly the same text.
  const std::string rendered = renderMessage(message, from, nowMicros());
  if (!smtp_) {
    writeToOutbox(outboxDir_, rendered);
    return;
  }
  const auto sent = sendOverSmtp(*smtp_, message.to, rendered);
  if (sent) return;
  // If the outbox write throws here too, the exception leaves send unlogged, which is the one case
  // where send throws.
  const auto kept = writeToOutbox(outboxDir_, rendered);
  if (log_) {
    // The log names only the outbox file, not its directory, and uses the replace handler so
    // invalid UTF-8 in the curl error text cannot make dump throw.
    log_(nlohmann::json{{"level", "warn"},
                        {"event", "mail_not_sent"},
                        {"error", sent.error()},
                        {"kept_in", kept.filename().string()}}
             .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

}  // namespace quill::server
