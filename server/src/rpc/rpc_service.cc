// RpcService (see rpc_service.h): argument reading, the admin check and the procedures. Each
// call runs in one storage transaction and commits only when the procedure succeeded.
#include "rpc/rpc_service.h"

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>

#include "rest/rest_error.h"
#include "rest/visibility.h"
#include "storage/storage_service.h"
#include "util/lower_case.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

constexpr int64_t kSoftDeleteRetentionMicros = 30LL * 24 * 3600 * 1000000;
// Look-ups of users by e-mail address a caller may make per minute.
constexpr int64_t kUserLookupsPerMinute = 30;

struct RpcCall {
  const Caller& caller;
  const json& args;
  Transaction& tx;
  StorageService* objects;
  AccountPresence* accounts;          // told when the caller's account is removed; may be null
  std::function<void()> afterCommit;  // work that must wait until the rows are committed
  RateLimiter& userLookups;           // look-ups by e-mail, per caller
};

using Procedure = std::function<RestResult<Response>(RpcCall&)>;

Predicate equals(const std::string& column, SqlValue value) {
  return Predicate::leaf(Condition{column, CompareOp::Eq, {std::move(value)}});
}

// Named arguments: the JSON object of a POST body, or the query parameters of a GET.
RestResult<json> readArguments(const Request& request) {
  if (request.method == "GET" || request.method == "HEAD") {
    json args = json::object();
    for (const auto& [name, value] : request.query) args[name] = value;
    return args;
  }
  if (request.body.empty()) return json::object();
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return restError(400, "PGRST102", "Invalid body: expected a JSON object of named arguments");
  }
  return body;
}

std::string textArgument(const json& args, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (args.contains(name) && args[name].is_string()) return args[name].get<std::string>();
  }
  return "";
}

// Raises a template's usage_count by one when the caller may read it (the REST read rule:
// their own, public or predefined).
RestResult<Response> incrementTemplateUsage(RpcCall& call) {
  const std::string id = textArgument(call.args, {"template_uuid", "template_id"});
  if (id.empty()) return restError(400, "22023", "template_uuid is required");
  const TableDef& table = *findTable("project_templates");
  RowQuery query;
  query.where = equals(table.primaryKey, id);
  Predicate readable;
  readable.children = {reachableRows(table, call.caller, Access::Read), query.where};
  const auto rows = call.tx.select(table, RowQuery{readable, {}, 1, 0});
  if (rows.empty()) return restError(400, "P0002", "template not found");
  const auto at = [&](const char* column) { return rows[0][table.columnIndex(column)]; };
  const SqlValue current = at("usage_count");
  const int64_t count = std::holds_alternative<int64_t>(current) ? std::get<int64_t>(current) : 0;
  call.tx.update(table, query.where, {{"usage_count", count + 1}});
  return Response::empty(204);
}

// The directory entry (id, email, full_name, avatar_url) of the one user whose address is the
// given one, compared whole and ignoring case: [] or [entry]. The text is never a pattern, and
// a caller may look up kUserLookupsPerMinute addresses a minute (429 beyond).
RestResult<Response> findUserByEmail(RpcCall& call) {
  if (!call.userLookups.allow(call.caller.userId, nowMicros())) {
    return restError(429, "P0001", "too many user look-ups, try again in a minute");
  }
  const std::string email = lowerTrimmed(textArgument(call.args, {"email"}));
  if (email.empty()) return restError(400, "22023", "email is required");
  json found = json::array();
  if (const auto user = call.tx.userByEmail(email)) {
    const TableDef& profiles = *findTable("profiles");
    const auto rows = call.tx.select(profiles, RowQuery{equals("id", user->id), {}, 1, 0});
    json entry = {{"id", user->id},
                  {"email", user->email},
                  {"full_name", nullptr},
                  {"avatar_url", nullptr}};
    if (!rows.empty()) {
      for (const char* column : {"full_name", "avatar_url"}) {
        const SqlValue& value = rows[0][profiles.columnIndex(column)];
        if (std::holds_alternative<std::string>(value))
          entry[column] = std::get<std::string>(value);
      }
    }
    found.push_back(std::move(entry));
  }
  return Response::json(200, found);
}

// Removes rows soft-deleted more than 30 days ago, in every table with a deleted_at column.
RestResult<Response> cleanupOldSoftDeleted(RpcCall& call) {
  const std::string cutoff = formatTableTimestamp(nowMicros() - kSoftDeleteRetentionMicros);
  json result = json::array();
  for (const auto& table : storedTables()) {
    if (!table.column("deleted_at")) continue;
    const auto removed =
        call.tx.remove(table, Predicate::leaf(Condition{"deleted_at", CompareOp::Lt, {cutoff}}));
    result.push_back({{"table_name", table.name}, {"deleted_count", removed.size()}});
  }
  return Response::json(200, result);
}

// "8192 bytes", "16 kB", "3 MB": the display form of a size.
std::string prettySize(int64_t bytes) {
  static const char* units[] = {"bytes", "kB", "MB", "GB", "TB"};
  int unit = 0;
  while (bytes >= 10 * 1024 && unit < 4) {
    bytes = (bytes + 512) / 1024;
    ++unit;
  }
  return std::to_string(bytes) + " " + units[unit];
}

int64_t valueBytes(const SqlValue& value) {
  if (std::holds_alternative<std::string>(value)) return std::get<std::string>(value).size();
  return std::holds_alternative<std::monostate>(value) ? 0 : 8;
}

// Row count and sizes per table, measured from the stored values (the indexes hold the primary
// key and the owner column of each row).
RestResult<Response> getTableSizes(RpcCall& call) {
  json result = json::array();
  for (const auto& table : storedTables()) {
    const auto rows = call.tx.select(table, RowQuery{});
    int64_t data = 0, indexes = 0;
    for (const auto& row : rows) {
      for (const auto& value : row) data += valueBytes(value);
      indexes += valueBytes(row[table.columnIndex(table.primaryKey)]);
      if (table.ownerColumn != table.primaryKey) {
        indexes += valueBytes(row[table.columnIndex(table.ownerColumn)]);
      }
    }
    result.push_back({{"table_name", table.name},
                      {"total_size", prettySize(data + indexes)},
                      {"table_size", prettySize(data)},
                      {"indexes_size", prettySize(indexes)},
                      {"row_count", rows.size()}});
  }
  std::stable_sort(result.begin(), result.end(), [](const json& a, const json& b) {
    return a["row_count"].get<int64_t>() > b["row_count"].get<int64_t>();
  });
  return Response::json(200, result);
}

// The server keeps no per-statement timings: no statement is reported as slow.
RestResult<Response> getSlowQueries(RpcCall&) { return Response::json(200, json::array()); }

// Every primary key and owner column is indexed by the engines, and no other column is filtered
// on by the server itself: nothing to suggest.
RestResult<Response> getMissingIndexes(RpcCall&) { return Response::json(200, json::array()); }

// The server's views read their base tables directly; none is materialised.
RestResult<Response> refreshAllMaterializedViews(RpcCall&) { return Response::empty(204); }

// Removes a removed account's files; a failure is logged (the account itself is already gone
// and stays gone) with the id whose folder is left to clear.
void removeAccountFiles(StorageService& objects, const std::string& userId) {
  try {
    objects.removeUserObjects(userId);
  } catch (const std::exception& e) {
    std::cerr << json{{"level", "error"},
                      {"event", "account_files_not_removed"},
                      {"user_id", userId},
                      {"error", e.what()}}
                     .dump(-1, ' ', false, json::error_handler_t::replace)
              << std::endl;
  }
}

// Deletes every row the caller owns, in every table, then the account and its sessions; once
// those are committed, the caller's stored files in every bucket. Files go last: a failure
// there cannot bring back half an account, and is logged.
RestResult<Response> deleteUserAccount(RpcCall& call) {
  for (const auto& table : storedTables()) {
    call.tx.remove(table, equals(table.ownerColumn, call.caller.userId));
  }
  // Grants others made to the removed account go too: nothing may point at a missing user.
  call.tx.remove(*findTable("shares"), equals("shared_with_user_id", call.caller.userId));
  call.tx.deleteUser(call.caller.userId);
  call.afterCommit = [objects = call.objects, accounts = call.accounts,
                      userId = call.caller.userId] {
    if (accounts) accounts->forget(userId);
    if (objects) removeAccountFiles(*objects, userId);
  };
  return Response::empty(204);
}

struct ProcedureDef {
  Procedure run;
  bool adminOnly = false;
};

const std::map<std::string, ProcedureDef, std::less<>>& procedures() {
  static const std::map<std::string, ProcedureDef, std::less<>> all = {
      {"increment_template_usage", {incrementTemplateUsage}},
      {"find_user_by_email", {findUserByEmail}},
      {"delete_user_account", {deleteUserAccount}},
      {"cleanup_old_soft_deleted", {cleanupOldSoftDeleted, true}},
      {"get_table_sizes", {getTableSizes, true}},
      {"get_slow_queries", {getSlowQueries, true}},
      {"get_missing_indexes", {getMissingIndexes, true}},
      {"refresh_all_materialized_views", {refreshAllMaterializedViews, true}},
  };
  return all;
}

}  // namespace

RpcService::RpcService(Storage& storage, Keys keys, std::vector<std::string> adminEmails,
                       StorageService* objects)
    : storage_(storage),
      keys_(std::move(keys)),
      adminEmails_(std::move(adminEmails)),
      objects_(objects),
      userLookups_(kUserLookupsPerMinute, 60LL * 1000000) {
  for (auto& email : adminEmails_) email = lowerCase(email);
}

std::optional<Response> RpcService::handle(const Request& request, std::string_view function) {
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  const auto found = procedures().find(function);
  if (!caller || found == procedures().end()) return std::nullopt;
  for (const char* header : {"accept-profile", "content-profile"}) {
    const auto schema = request.header(header);
    if (schema && *schema != "public") return std::nullopt;
  }
  if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
    return restErrorResponse(
        restError(405, "PGRST117", "Unsupported HTTP method: " + request.method).value());
  }
  auto args = readArguments(request);
  if (!args) return restErrorResponse(args.error());
  auto tx = storage_.begin();
  // The account's current address decides, not the one the token was issued for.
  const auto account = caller->authenticated ? tx->userById(caller->userId) : std::nullopt;
  const bool admin = account && std::find(adminEmails_.begin(), adminEmails_.end(),
                                          lowerCase(account->email)) != adminEmails_.end();
  if (!account || (found->second.adminOnly && !admin)) {
    return restErrorResponse(
        restError(403, "42501", "permission denied for function " + std::string(function)).value());
  }
  RpcCall call{*caller, *args, *tx, objects_, keys_.accounts.get(), {}, userLookups_};
  auto response = found->second.run(call);
  if (!response) return restErrorResponse(response.error());
  tx->commit();
  tx.reset();
  if (call.afterCommit) call.afterCommit();
  return *response;
}

}  // namespace quill::server
