// Payload handling for REST writes: decoding the JSON body, checking its keys against the
// table, turning objects into full rows (defaults, owner column) or into the changes of an
// update. Pure; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "auth/caller.h"
#include "db/storage.h"
#include "rest/query_parser.h"
#include "rest/rest_error.h"

namespace quill::server {

struct InsertPayload {
  std::vector<nlohmann::json> objects;
  std::vector<std::string> keys;  // the column set named by the payload (or ?columns=)
};

// Parses a single object or an array of objects for an insert or upsert.
RestResult<InsertPayload> parseInsertPayload(
    const TableDef& table, const std::string& body,
    const std::optional<std::vector<std::string>>& columns);

// A full row for one payload object: named keys converted, the rest from column defaults; the
// owner column is the caller's id and may not name anyone else, unless the table lets the user
// named in its inserter column (the caller, filled in when absent) write for another owner.
RestResult<Row> buildInsertRow(const TableDef& table, const InsertPayload& payload,
                               const nlohmann::json& object, const Caller& caller,
                               bool missingDefault);

// The changes of a PATCH body (one object); the owner column may not move to someone else.
RestResult<Assignments> buildChanges(const TableDef& table, const std::string& body,
                                     const Caller& caller);

// 42501 for a row the caller may not write (401 for the anonymous role, else 403).
tl::unexpected<RestError> rowSecurityViolation(const TableDef& table, const Caller& caller);

}  // namespace quill::server
