// The access policy of the REST layer: which rows of a table a caller reaches by each verb,
// as engine-neutral predicates (sharing and comment rules become IN-subselects), and the check
// every written row must pass. Table rules come from the registry (TableDef::access).
// Pure functions; any thread.
//
// Profiles are a directory: a read that names only the directory columns (id, email, full_name,
// avatar_url) in its select list, its filters and its order sees every profile; a read naming
// any other column (`select=*` or no select included) sees only the caller's own row, so no
// other column can be read or probed through a filter or an ordering.
#pragma once

#include "auth/caller.h"
#include "db/storage.h"
#include "rest/query_parser.h"

namespace quill::server {

enum class Access { Read, Change, Remove };

// Rows whose owner column holds the caller's id (none for the anonymous role).
Predicate ownRows(const TableDef& table, const Caller& caller);

// Rows the caller may reach with `access`: own rows, plus what the table's rule grants
// (shares, comments on readable resources, published templates). None for the anonymous role.
Predicate reachableRows(const TableDef& table, const Caller& caller, Access access);

// Rows a read sees: reachableRows(Read), widened to every row of a directory table when the
// query names only its directory columns.
Predicate readableRows(const TableDef& table, const Caller& caller, const ParsedQuery& query);

// What every inserted or changed row must satisfy afterwards (a share names a resource its
// owner owns; a comment is on a resource its author reads). Always true for other tables.
Predicate writtenRowCheck(const TableDef& table, const Caller& caller);

}  // namespace quill::server
