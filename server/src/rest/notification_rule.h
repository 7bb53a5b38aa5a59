// Who may write a row of `resource_notifications`: its addressee always; anyone else only as
// its actor, and only to a participant of the resource. A "share" notification needs the share
// to exist already (the actor shares that resource with the addressee); any other type needs
// the actor to read the resource and the addressee to own it or hold a share on it. Called in
// the writing transaction, so it sees the rows written before it in the same request.
#pragma once

#include "auth/caller.h"
#include "db/storage.h"

namespace quill::server {

bool notificationAllowed(Transaction& tx, const Caller& caller, const TableDef& table,
                         const Row& row);

}  // namespace quill::server
