// The mail outbox: without an SMTP relay, each message the auth service sends is written as an
// .eml file into DATA_DIR/outbox/ (0600), where a person or a test can read the link.
// Any worker thread.
#pragma once

#include <filesystem>
#include <string>

namespace quill::server {

struct MailMessage {
  std::string to;
  std::string subject;
  std::string textBody;
};

// Writes the message; returns the file path. Throws std::runtime_error on I/O failure.
std::filesystem::path writeToOutbox(const std::filesystem::path& outboxDir,
                                    const MailMessage& message);

}  // namespace quill::server
