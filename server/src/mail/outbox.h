// The mail outbox: each message the server could not (or need not) hand to an SMTP relay is
// written as an .eml file into DATA_DIR/outbox/ (0600), where a person or a test can read the
// link. Any worker thread.
#pragma once

#include <filesystem>
#include <string>

namespace quill::server {

// Writes the rendered message (mail_message.h); returns the file path. Throws
// std::runtime_error on I/O failure.
std::filesystem::path writeToOutbox(const std::filesystem::path& outboxDir,
                                    const std::string& renderedMessage);

}  // namespace quill::server
