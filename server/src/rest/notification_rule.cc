// The write rule of resource notifications (see notification_rule.h).
#include "rest/notification_rule.h"

#include "rest/visibility.h"

namespace quill::server {
namespace {

Predicate equals(const std::string& column, SqlValue value) {
  return Predicate::leaf(Condition{column, CompareOp::Eq, {std::move(value)}});
}

// Any value that is not text, null included, reads as "", so a missing column never matches a real
// user id.
std::string textOf(const TableDef& table, const Row& row, const char* column) {
  const SqlValue& value = row[table.columnIndex(column)];
  return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "";
}

// This returns the first shareable table for the type, or nullptr when the type names none.
const TableDef* resourceTable(const std::string& resourceType) {
  for (const auto& table : storedTables()) {
    if (table.access == AccessRule::Shareable && table.shareType == resourceType) return &table;
  }
  return nullptr;
}

// All the conditions must hold on the same row.
bool anyRow(Transaction& tx, const TableDef& table, std::vector<Predicate> conditions) {
  return tx.count(table, Predicate::all(std::move(conditions))) > 0;
}

}  // namespace

// The checks run in a fixed order: the anonymous role is refused first, then a caller writing to
// themselves is allowed with no resource check, and anyone else must be the row's actor.
bool notificationAllowed(Transaction& tx, const Caller& caller, const TableDef& table,
                         const Row& row) {
  if (!caller.authenticated) return false;
  const std::string addressee = textOf(table, row, "user_id");
  if (addressee == caller.userId) return true;
  if (textOf(table, row, "actor_id") != caller.userId) return false;
  const std::string type = textOf(table, row, "resource_type");
  const std::string id = textOf(table, row, "resource_id");
  const TableDef* resource = resourceTable(type);
  const TableDef* shares = findTable("shares");
  // An unknown resource type, a missing shares table or an empty resource id refuses the write.
  if (!resource || !shares || id.empty()) return false;
  const auto onResource = [&] {
    return std::vector<Predicate>{equals("resource_type", type), equals("resource_id", id)};
  };
  // A share notice needs a share on this resource from the caller, as its owner, to the addressee.
  if (textOf(table, row, "notification_type") == "share") {
    auto grant = onResource();
    grant.push_back(equals("owner_id", caller.userId));
    grant.push_back(equals("shared_with_user_id", addressee));
    return anyRow(tx, *shares, std::move(grant));
  }
  // Any other type first needs the actor to be able to read the resource row.
  const bool actorReads =
      anyRow(tx, *resource,
             {equals(resource->primaryKey, id), reachableRows(*resource, caller, Access::Read)});
  if (!actorReads) return false;
  // If the actor can read it, an addressee who owns the resource is a participant.
  if (anyRow(tx, *resource,
             {equals(resource->primaryKey, id), equals(resource->ownerColumn, addressee)})) {
    return true;
  }
  // Otherwise the addressee must hold a share on the resource, from any owner.
  auto held = onResource();
  held.push_back(equals("shared_with_user_id", addressee));
  return anyRow(tx, *shares, std::move(held));
}

}  // namespace quill::server
