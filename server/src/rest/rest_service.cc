// RestService verbs (see rest_service.h). Each request runs in one storage transaction; a
// write that breaks the single-object Accept is rolled back before anything is committed.
#include "rest/rest_service.h"

#include <algorithm>
#include <set>

#include "rest/column_entry.h"
#include "rest/derived_counts.h"
#include "rest/notification_rule.h"
#include "rest/prefer.h"
#include "rest/query_parser.h"
#include "rest/rest_writes.h"
#include "rest/values.h"
#include "rest/visibility.h"
#include "secrets/secret_columns.h"
#include "util/json_text.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

constexpr std::string_view kObjectMime = "application/vnd.pgrst.object+json";

struct Call {
  const Request& request;
  const TableDef& table;
  Caller caller;
  ParsedQuery query;
  Preferences prefer;
  bool singular = false;
  const SecretBox& secrets;
};

// The rows a write by `access` reaches among those `where` selects.
Predicate reachable(const Call& call, Access access, Predicate where) {
  return Predicate::all({reachableRows(call.table, call.caller, access), std::move(where)});
}

// True when every written row still meets the table's rule for written rows (a share names a
// resource of its owner, a comment a resource its author reads, a notification a participant).
bool writtenRowsAllowed(Transaction& tx, const Call& call, const std::vector<Row>& rows) {
  if (call.table.access == AccessRule::Notification) {
    return std::all_of(rows.begin(), rows.end(), [&](const Row& row) {
      return notificationAllowed(tx, call.caller, call.table, row);
    });
  }
  const Predicate check = writtenRowCheck(call.table, call.caller);
  if (rows.empty() || (check.kind == Predicate::Kind::And && check.children.empty())) return true;
  const size_t keyIndex = call.table.columnIndex(call.table.primaryKey);
  std::set<SqlValue> distinct;  // an upsert may merge the same row twice
  for (const auto& row : rows) distinct.insert(row[keyIndex]);
  Condition keys{call.table.primaryKey, CompareOp::In, {distinct.begin(), distinct.end()}};
  return tx.count(call.table, Predicate::all({Predicate::leaf(std::move(keys)), check})) ==
         static_cast<int64_t>(distinct.size());
}

// A change of the owner column may touch only the caller's own rows: a shared user changes a
// resource but never takes it over.
bool ownerChangeAllowed(Transaction& tx, const Call& call, const Assignments& changes) {
  const bool namesOwner = std::any_of(changes.begin(), changes.end(), [&](const auto& change) {
    return change.first == call.table.ownerColumn;
  });
  if (!namesOwner) return true;
  Predicate others = ownRows(call.table, call.caller);
  others.negated = true;
  return tx.count(call.table, Predicate::all({reachable(call, Access::Change, call.query.where),
                                              std::move(others)})) == 0;
}

// Rows as JSON objects whose keys follow the select list (PostgREST keeps column order).
// The rows as JSON text: an array of objects, or the one object when a single one was asked for.
// A name the select list gives twice keeps its first place and its last value.
std::string renderRows(const Call& call, const std::vector<Row>& rows) {
  std::vector<std::pair<const std::string*, size_t>> fields;  // output name, column index
  for (const auto& item : call.query.select) {
    const size_t index = call.table.columnIndex(item.column->name);
    const auto same = std::find_if(fields.begin(), fields.end(),
                                   [&](const auto& f) { return *f.first == item.outputName; });
    if (same != fields.end()) {
      same->second = index;
    } else {
      fields.emplace_back(&item.outputName, index);
    }
  }
  std::string out;
  out.reserve(64 + rows.size() * 256);
  if (!call.singular) out += '[';
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r) out += ',';
    out += '{';
    for (size_t f = 0; f < fields.size(); ++f) {
      if (f) out += ',';
      appendJsonString(out, *fields[f].first);
      out += ':';
      appendRenderedValue(out, call.table.columns[fields[f].second], rows[r][fields[f].second]);
    }
    out += '}';
  }
  if (!call.singular) out += ']';
  return out;
}

tl::unexpected<RestError> singularMismatch(size_t rows) {
  return restError(406, "PGRST116", "Cannot coerce the result to a single JSON object",
                   "The result contains " + std::to_string(rows) + " rows");
}

// The body for rows: an array, or the single object when asked for (exactly one row then).
Response rowsResponse(const Call& call, int status, const std::vector<Row>& rows) {
  Response r;
  r.status = status;
  r.body = renderRows(call, rows);
  r.setHeader("Content-Type", call.singular ? std::string(kObjectMime) + "; charset=utf-8"
                                            : "application/json; charset=utf-8");
  return r;
}

// Content-Range of a write: the affected rows' window (PATCH), with their number when counted.
std::string writeRange(const Call& call, size_t affected, bool windowed) {
  const std::string total = call.prefer.count ? std::to_string(affected) : "*";
  if (!windowed || affected == 0) return "*/" + total;
  return "0-" + std::to_string(affected - 1) + "/" + total;
}

Response writeResponse(const Call& call, int status, const std::vector<Row>& rows,
                       const std::string& range) {
  Response r = call.prefer.returnMode == "representation" ? rowsResponse(call, status, rows)
                                                          : Response::empty(status);
  r.setHeader("Content-Range", range);
  if (!call.prefer.applied.empty()) r.setHeader("Preference-Applied", call.prefer.applied);
  return r;
}

// Narrows offset/limit to a `Range: first-[last]` request header (GET only), as PostgREST
// intersects the two windows.
RestResult<bool> applyRangeHeader(Call& call) {
  const auto header = call.request.header("range");
  if (!header || call.request.method != "GET") return true;
  int64_t first = 0, last = -1;
  const size_t dash = header->find('-');
  const std::string from = header->substr(0, dash);
  const std::string to = dash == std::string::npos ? "" : header->substr(dash + 1);
  auto number = [](const std::string& text, int64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 15) {
      return false;
    }
    out = std::stoll(text);
    return true;
  };
  if (dash == std::string::npos || !number(from, first) || (!to.empty() && !number(to, last)) ||
      (!to.empty() && last < first)) {
    return restError(416, "PGRST103", "Requested range not satisfiable");
  }
  ParsedQuery& q = call.query;
  const int64_t start = std::max(q.offset, first);
  std::optional<int64_t> end;  // inclusive
  if (q.limit) end = q.offset + *q.limit - 1;
  if (!to.empty()) end = end ? std::min(*end, last) : last;
  q.offset = start;
  if (end) q.limit = std::max<int64_t>(0, *end - start + 1);
  return true;
}

Response read(Storage& storage, Call& call) {
  if (auto ranged = applyRangeHeader(call); !ranged) return restErrorResponse(ranged.error());
  auto tx = storage.beginRead();
  const Predicate where =
      Predicate::all({readableRows(call.table, call.caller, call.query), call.query.where});
  const auto rows = tx->select(call.table, RowQuery{where, call.query.order, call.query.limit,
                                                    call.query.offset});
  std::optional<int64_t> total;
  if (call.prefer.count) total = tx->count(call.table, where);
  tx.reset();
  if (call.singular && rows.size() != 1)
    return restErrorResponse(singularMismatch(rows.size()).value());
  const int64_t first = call.query.offset;
  if (total && first > *total) {
    return restErrorResponse(restError(416, "PGRST103", "Requested range not satisfiable",
                                       "An offset of " + std::to_string(first) +
                                           " was requested, but there are only " +
                                           std::to_string(*total) + " rows.")
                                 .value());
  }
  const std::string totalText = total ? std::to_string(*total) : "*";
  const int status = total && static_cast<int64_t>(rows.size()) < *total ? 206 : 200;
  Response r = rowsResponse(call, status, rows);
  r.setHeader("Content-Range", rows.empty()
                                   ? "*/" + totalText
                                   : std::to_string(first) + "-" +
                                         std::to_string(first + rows.size() - 1) + "/" + totalText);
  return r;
}

std::string keyText(const SqlValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return *s;
  if (const auto* n = std::get_if<int64_t>(&value)) return std::to_string(*n);
  return "null";
}

tl::unexpected<RestError> duplicateKey(const TableDef& table, const SqlValue& key) {
  return restError(409, "23505",
                   "duplicate key value violates unique constraint \"" + table.name + "_pkey\"",
                   "Key (" + table.primaryKey + ")=(" + keyText(key) + ") already exists.");
}

Predicate keyEquals(const TableDef& table, const SqlValue& key) {
  return Predicate::leaf(Condition{table.primaryKey, CompareOp::Eq, {key}});
}

struct WriteResult {
  std::vector<Row> rows;  // representation, payload order
  bool inserted = false;
};

// Writes one payload row: a plain insert, or an upsert keyed on the primary key.
RestResult<bool> writeRow(Transaction& tx, const Call& call, const InsertPayload& payload, Row row,
                          WriteResult& result) {
  const TableDef& table = call.table;
  const SqlValue key = row[table.columnIndex(table.primaryKey)];
  if (!call.prefer.resolution.empty()) {
    const auto existing = tx.select(table, RowQuery{keyEquals(table, key), {}, 1, 0});
    if (!existing.empty()) {
      const auto& owner = existing[0][table.columnIndex(table.ownerColumn)];
      if (owner != SqlValue{call.caller.userId}) return rowSecurityViolation(table, call.caller);
      if (call.prefer.resolution == "ignore-duplicates") return true;
      Assignments changes;
      for (const auto& name : payload.keys) {
        if (!table.column(name)->serverKept)
          changes.emplace_back(name, row[table.columnIndex(name)]);
        if (name == "column_id") {
          auto entered =
              columnEntryChange(table, &existing[0], row[table.columnIndex(name)], nowMicros());
          if (entered) changes.push_back(std::move(*entered));
        }
      }
      auto updated = tx.update(table,
                               Predicate::all({ownRows(table, call.caller), keyEquals(table, key)}),
                               changes);
      result.rows.insert(result.rows.end(), updated.begin(), updated.end());
      return true;
    }
  }
  if (keepsColumnEntry(table)) {
    auto entered =
        columnEntryChange(table, nullptr, row[table.columnIndex("column_id")], nowMicros());
    if (entered) row[table.columnIndex(entered->first)] = std::move(entered->second);
  }
  try {
    tx.insert(table, row);
  } catch (const StorageError& e) {
    if (e.kind == StorageError::Kind::UniqueViolation) return duplicateKey(table, key);
    throw;
  }
  result.inserted = true;
  result.rows.push_back(std::move(row));
  return true;
}

RestResult<Response> insert(Storage& storage, Call& call) {
  const TableDef& table = call.table;
  const auto& conflict = call.query.onConflict;
  if (conflict && (conflict->size() != 1 || conflict->front() != table.primaryKey)) {
    return restError(400, "42P10",
                     "there is no unique or exclusion constraint matching the ON CONFLICT "
                     "specification");
  }
  auto payload = parseInsertPayload(table, call.request.body, call.query.columns);
  if (!payload) return tl::unexpected(payload.error());
  std::vector<Row> rows;
  for (const auto& object : payload->objects) {
    auto row = buildInsertRow(table, *payload, object, call.caller, call.prefer.missingDefault);
    if (!row) return tl::unexpected(row.error());
    sealSecretColumns(call.secrets, table, call.caller.userId, *row);
    rows.push_back(std::move(*row));
  }
  auto tx = storage.begin();
  WriteResult result;
  for (auto& row : rows) {
    auto written = writeRow(*tx, call, *payload, std::move(row), result);
    if (!written) return tl::unexpected(written.error());
  }
  if (!writtenRowsAllowed(*tx, call, result.rows)) return rowSecurityViolation(table, call.caller);
  if (call.singular && result.rows.size() != 1) return singularMismatch(result.rows.size());
  keepDerivedCounts(*tx, table, result.rows);
  tx->commit();
  const bool allMerged = !call.prefer.resolution.empty() && !result.inserted && !rows.empty();
  return writeResponse(call, allMerged ? 200 : 201, result.rows,
                       writeRange(call, result.rows.size(), false));
}

// The column entry times a PATCH owes: for each reachable row whose column it changes, the row's
// key and its stamp (see column_entry.h).
std::vector<std::pair<SqlValue, Assignments>> columnEntriesOfPatch(Transaction& tx,
                                                                   const Call& call,
                                                                   const Assignments& changes) {
  std::vector<std::pair<SqlValue, Assignments>> entries;
  const TableDef& table = call.table;
  auto column = std::find_if(changes.begin(), changes.end(),
                             [](const auto& change) { return change.first == "column_id"; });
  if (!keepsColumnEntry(table) || column == changes.end()) return entries;
  const int64_t now = nowMicros();
  auto before =
      tx.select(table,
                RowQuery{reachable(call, Access::Change, call.query.where), {}, std::nullopt, 0});
  for (const auto& row : before) {
    auto entered = columnEntryChange(table, &row, column->second, now);
    if (entered) {
      entries.emplace_back(row[table.columnIndex(table.primaryKey)],
                           Assignments{std::move(*entered)});
    }
  }
  return entries;
}

// Writes the stamps of columnEntriesOfPatch and shows them in the written rows.
void stampColumnEntries(Transaction& tx, const TableDef& table,
                        const std::vector<std::pair<SqlValue, Assignments>>& entries,
                        std::vector<Row>& written) {
  const size_t keyIndex = table.columnIndex(table.primaryKey);
  for (const auto& [key, stamp] : entries) {
    tx.update(table, keyEquals(table, key), stamp);
    for (auto& row : written) {
      if (row[keyIndex] == key) row[table.columnIndex(stamp[0].first)] = stamp[0].second;
    }
  }
}

RestResult<Response> update(Storage& storage, Call& call) {
  auto changes = buildChanges(call.table, call.request.body, call.caller);
  if (!changes) return tl::unexpected(changes.error());
  sealSecretColumns(call.secrets, call.table, call.caller.userId, *changes);
  auto tx = storage.begin();
  if (!ownerChangeAllowed(*tx, call, *changes))
    return rowSecurityViolation(call.table, call.caller);
  auto entries = columnEntriesOfPatch(*tx, call, *changes);
  std::vector<Row> rows;
  try {
    rows = tx->update(call.table, reachable(call, Access::Change, call.query.where), *changes);
    stampColumnEntries(*tx, call.table, entries, rows);
  } catch (const StorageError& e) {
    if (e.kind != StorageError::Kind::UniqueViolation) throw;
    const auto key = std::find_if(changes->begin(), changes->end(),
                                  [&](const auto& c) { return c.first == call.table.primaryKey; });
    return duplicateKey(call.table, key == changes->end() ? SqlValue{} : key->second);
  }
  if (!writtenRowsAllowed(*tx, call, rows)) return rowSecurityViolation(call.table, call.caller);
  if (call.singular && rows.size() != 1) return singularMismatch(rows.size());
  keepDerivedCounts(*tx, call.table, rows);
  tx->commit();
  const bool representation = call.prefer.returnMode == "representation";
  return writeResponse(call, representation ? 200 : 204, rows, writeRange(call, rows.size(), true));
}

RestResult<Response> remove(Storage& storage, Call& call) {
  auto tx = storage.begin();
  const auto rows = tx->remove(call.table, reachable(call, Access::Remove, call.query.where));
  if (call.singular && rows.size() != 1) return singularMismatch(rows.size());
  keepDerivedCounts(*tx, call.table, rows);
  tx->commit();
  const bool representation = call.prefer.returnMode == "representation";
  return writeResponse(call, representation ? 200 : 204, rows,
                       writeRange(call, rows.size(), false));
}

Response tokenFailure(const CallerFailure& failure) {
  const bool expired = failure.tokenFailure == JwtFailure::Expired;
  Response r = restErrorResponse(RestError{401, expired ? "PGRST303" : "PGRST301",
                                           expired ? "JWT expired" : "JWT " + failure.reason,
                                           std::nullopt, std::nullopt});
  r.setHeader("WWW-Authenticate",
              "Bearer error=\"invalid_token\", error_description=\"" +
                  std::string(expired ? "JWT expired" : "JWT " + failure.reason) + "\"");
  return r;
}

std::optional<RestError> checkProfile(const Request& request) {
  for (const char* header : {"accept-profile", "content-profile"}) {
    const auto schema = request.header(header);
    if (schema && *schema != "public") {
      return RestError{406, "PGRST106", "Invalid schema: " + *schema, std::nullopt,
                       std::string("Only the following schemas are exposed: public")};
    }
  }
  return std::nullopt;
}

RestResult<Response> dispatch(Storage& storage, Call& call) {
  const std::string& method = call.request.method;
  if (method == "GET" || method == "HEAD") return read(storage, call);
  if (call.table.readOnly) {
    return restError(405, "0A000", "cannot change rows through view \"" + call.table.name + "\"",
                     "Views that do not select from a single table or view are not "
                     "automatically updatable.");
  }
  if (method == "POST") return insert(storage, call);
  if (method == "PATCH") return update(storage, call);
  if (method == "DELETE") return remove(storage, call);
  return restError(405, "PGRST117", "Unsupported HTTP method: " + method);
}

}  // namespace

RestService::RestService(Storage& storage, Keys keys, SecretBox secrets)
    : storage_(storage), keys_(std::move(keys)), secrets_(std::move(secrets)) {}

Response RestService::handle(const Request& request, std::string_view route) {
  auto caller = resolveCaller(request, keys_, nowSeconds());
  if (!caller) {
    if (caller.error().kind == CallerFailure::Kind::BadToken) return tokenFailure(caller.error());
    return apiKeyFailureResponse(caller.error());
  }
  if (auto bad = checkProfile(request)) return restErrorResponse(*bad);
  const std::string name(route.substr(route.empty() ? 0 : 1));
  if (name.rfind("rpc/", 0) == 0) {
    return restErrorResponse(restError(404, "PGRST202",
                                       "Could not find the function public." + name.substr(4) +
                                           " in the schema cache")
                                 .value());
  }
  const TableDef* table = findTable(name);
  if (!table || table->serviceOnly) {
    return restErrorResponse(restError(404, "PGRST205",
                                       "Could not find the table 'public." + name +
                                           "' in the schema cache")
                                 .value());
  }
  auto query = parseQuery(*table, request.query);
  if (!query) return restErrorResponse(query.error());
  Call call{request,
            *table,
            *caller,
            std::move(*query),
            parsePreferences(request),
            request.header("accept").value_or("").find(kObjectMime) != std::string::npos,
            secrets_};
  auto response = dispatch(storage_, call);
  return response ? *response : restErrorResponse(response.error());
}

}  // namespace quill::server
