// The REST access policy (see visibility.h). The share and comment rules read the `shares`
// table's columns by these names; the registry declares which tables are shareable.
#include "rest/visibility.h"

#include <algorithm>

namespace quill::server {
namespace {

constexpr const char* kResourceType = "resource_type";
constexpr const char* kResourceId = "resource_id";
constexpr const char* kSharedWith = "shared_with_user_id";
constexpr const char* kPermission = "permission";

// The predicate that matches no row. The OR-builders below start from it and append one child per
// case.
Predicate nothing() { return Predicate::any({}); }

Predicate equals(const std::string& column, SqlValue value) {
  return Predicate::leaf(Condition{column, CompareOp::Eq, {std::move(value)}});
}

// The first ShareGrant table in the registry is chosen. The search runs on every call and throws
// logic_error when there is none.
const TableDef& sharesTable() {
  for (const auto& table : storedTables()) {
    if (table.access == AccessRule::ShareGrant) return table;
  }
  throw std::logic_error("the registry has no shares table");
}

// The permissions of a share that allow `access` to the shared resource.
std::vector<SqlValue> permissionsFor(Access access) {
  switch (access) {
    case Access::Read: return {std::string("read"), std::string("write"), std::string("admin")};
    case Access::Change: return {std::string("write"), std::string("admin")};
    case Access::Remove: return {std::string("admin")};
  }
  return {};
}

// Rows of a shareable table shared with the caller by a share allowing `access`.
Predicate sharedWithCaller(const TableDef& table, const Caller& caller, Access access) {
  const TableDef& shares = sharesTable();
  Predicate grant = Predicate::all(
      {equals(kResourceType, table.shareType), equals(kSharedWith, caller.userId),
       Predicate::leaf(Condition{kPermission, CompareOp::In, permissionsFor(access)})});
  return Predicate::inSelect(table.primaryKey, shares.storageName, kResourceId, std::move(grant));
}

// Rows (of a shares or comments table) whose resource is a row of some shareable table that
// `rowsOf` selects.
template <class RowsOf>
Predicate onResource(RowsOf rowsOf) {
  Predicate any = nothing();
  for (const auto& table : storedTables()) {
    if (table.access != AccessRule::Shareable) continue;
    any.children.push_back(Predicate::all({equals(kResourceType, table.shareType),
                                           Predicate::inSelect(kResourceId, table.storageName,
                                                               table.primaryKey, rowsOf(table))}));
  }
  return any;
}

Predicate resourceReadable(const Caller& caller) {
  // Uses reachableRows with Read, so a resource counts as readable when the caller owns it or
  // holds any share on it.
  return onResource([&](const TableDef& t) { return reachableRows(t, caller, Access::Read); });
}

// Rows where any public flag column is true. A table with no flags gains no rows this way.
Predicate publishedRows(const TableDef& table) {
  Predicate any = nothing();
  for (const auto& flag : table.publicFlags) {
    any.children.push_back(Predicate::leaf(Condition{flag, CompareOp::IsTrue, {}}));
  }
  return any;
}

// Every column a read names: its select list, its filters and its order.
void collectColumns(const Predicate& p, std::vector<std::string>& out) {
  // Each condition leaf, and each IN-subselect's outer column, names a column of this table. The
  // subselect's inner filter is not descended into.
  if (p.kind == Predicate::Kind::Condition || p.kind == Predicate::Kind::InSelect) {
    out.push_back(p.condition.column);
  }
  if (p.kind == Predicate::Kind::InSelect) return;  // inner names belong to another table
  for (const auto& child : p.children) collectColumns(child, out);
}

bool namesOnlyDirectoryColumns(const TableDef& table, const ParsedQuery& query) {
  std::vector<std::string> named;
  for (const auto& item : query.select) named.push_back(item.column->name);
  for (const auto& term : query.order) named.push_back(term.column);
  collectColumns(query.where, named);
  const auto& open = table.directoryColumns;
  // all_of is true for an empty list, so a query that names no column at all counts as
  // directory-only.
  return std::all_of(named.begin(), named.end(), [&](const std::string& name) {
    return std::find(open.begin(), open.end(), name) != open.end();
  });
}

}  // namespace

Predicate ownRows(const TableDef& table, const Caller& caller) {
  // Anonymous callers own nothing. Anyone else matches the rows whose owner column equals their
  // user id.
  if (!caller.authenticated) return nothing();
  return equals(table.ownerColumn, caller.userId);
}

Predicate reachableRows(const TableDef& table, const Caller& caller, Access access) {
  if (!caller.authenticated) return nothing();
  Predicate own = ownRows(table, caller);
  switch (table.access) {
    case AccessRule::Shareable:
      return Predicate::any({std::move(own), sharedWithCaller(table, caller, access)});
    case AccessRule::ShareGrant:
      // On shares, changing or removing covers only the caller's own grants. Reading adds the
      // grants made to the caller.
      if (access != Access::Read) return own;
      return Predicate::any({std::move(own), equals(kSharedWith, caller.userId)});
    case AccessRule::Comment:
      if (access != Access::Read) return own;
      // On comments, reading extends to every comment whose resource the caller can read.
      return Predicate::any({std::move(own), resourceReadable(caller)});
    case AccessRule::Published:
      if (access != Access::Read) return own;
      return Predicate::any({std::move(own), publishedRows(table)});
    // On its own, Directory only reaches the caller's own rows; readableRows is what widens reads.
    case AccessRule::Directory:
    case AccessRule::Notification:
    case AccessRule::OwnerOnly: return own;
  }
  return own;
}

Predicate readableRows(const TableDef& table, const Caller& caller, const ParsedQuery& query) {
  // Matches every row only for an authenticated caller reading a Directory table with directory
  // columns alone. Anything else falls back to the Read rule.
  if (caller.authenticated && table.access == AccessRule::Directory &&
      namesOnlyDirectoryColumns(table, query)) {
    return Predicate::all({});
  }
  return reachableRows(table, caller, Access::Read);
}

Predicate writtenRowCheck(const TableDef& table, const Caller& caller) {
  // A written share must point at a row the caller owns in the shareable table of its
  // resource_type. A written comment must point at a resource the caller can read.
  if (table.access == AccessRule::ShareGrant) {
    return onResource([&](const TableDef& t) { return ownRows(t, caller); });
  }
  if (table.access == AccessRule::Comment) return resourceReadable(caller);
  return Predicate::all({});
}

}  // namespace quill::server
