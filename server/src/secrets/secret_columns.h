// Secret columns on their way into storage and back to the server: values of columns marked
// secret in the registry are sealed before any write, and the server itself (its AI service)
// reads a user's provider key in the clear through providerKey(). Any worker thread.
#pragma once

#include <optional>
#include <string>

#include "db/storage.h"
#include "secrets/secret_box.h"

namespace quill::server {

// Seals every secret column of a full row, bound to `userId` (its owner); NULL stays NULL.
void sealSecretColumns(const SecretBox& box, const TableDef& table, const std::string& userId,
                       Row& row);
// The same for the changes of an update made by (and on rows of) `userId`.
void sealSecretColumns(const SecretBox& box, const TableDef& table, const std::string& userId,
                       Assignments& changes);

// The user's key in provider-key column `column` of `profiles` ("custom_api_key", ...), or
// nullopt when none is set (or it cannot be opened with this server's key).
std::optional<std::string> providerKey(Storage& storage, const SecretBox& box,
                                       const std::string& userId, const std::string& column);

}  // namespace quill::server
