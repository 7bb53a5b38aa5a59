// REST write payloads (see rest_writes.h).
#include "rest/rest_writes.h"

#include <algorithm>
#include <set>

#include "rest/values.h"

namespace quill::server {
namespace {

using nlohmann::json;

tl::unexpected<RestError> invalidBody(std::string message = "Empty or invalid json") {
  return restError(400, "PGRST102", std::move(message));
}

tl::unexpected<RestError> unknownPayloadColumn(const TableDef& table, const std::string& key) {
  return restError(400, "PGRST204",
                   "Could not find the '" + key + "' column of '" + table.name +
                       "' in the schema cache");
}

std::vector<std::string> keysOf(const json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

bool ownedByOther(const SqlValue& owner, const Caller& caller) {
  const auto* id = std::get_if<std::string>(&owner);
  return id && *id != caller.userId;
}

}  // namespace

tl::unexpected<RestError> rowSecurityViolation(const TableDef& table, const Caller& caller) {
  return restError(caller.authenticated ? 403 : 401, "42501",
                   "new row violates row-level security policy for table \"" + table.name + "\"");
}

RestResult<InsertPayload> parseInsertPayload(
    const TableDef& table, const std::string& body,
    const std::optional<std::vector<std::string>>& columns) {
  const json parsed = json::parse(body, nullptr, false);
  InsertPayload payload;
  if (parsed.is_object()) {
    payload.objects.push_back(parsed);
  } else if (parsed.is_array()) {
    for (const auto& item : parsed) {
      if (!item.is_object()) return invalidBody();
      payload.objects.push_back(item);
    }
  } else {
    return invalidBody();
  }
  if (columns) {
    payload.keys = *columns;
  } else if (!payload.objects.empty()) {
    payload.keys = keysOf(payload.objects.front());
    std::vector<std::string> sorted = payload.keys;
    std::sort(sorted.begin(), sorted.end());
    for (const auto& object : payload.objects) {
      auto keys = keysOf(object);
      std::sort(keys.begin(), keys.end());
      if (keys != sorted) return invalidBody("All object keys must match");
    }
  }
  for (const auto& key : payload.keys) {
    if (!table.column(key)) return unknownPayloadColumn(table, key);
  }
  return payload;
}

RestResult<Row> buildInsertRow(const TableDef& table, const InsertPayload& payload,
                               const json& object, const Caller& caller, bool missingDefault) {
  Row row(table.columns.size());
  const std::set<std::string> named(payload.keys.begin(), payload.keys.end());
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const ColumnDef& column = table.columns[i];
    const auto it = object.find(column.name);
    if (column.serverKept) {
      row[i] = defaultValue(column);
    } else if (named.count(column.name) && it != object.end()) {
      auto value = valueFromJson(column, *it);
      if (!value) return tl::unexpected(value.error());
      row[i] = std::move(*value);
    } else if (!named.count(column.name) || missingDefault) {
      row[i] = defaultValue(column);
    }
  }
  SqlValue& owner = row[table.columnIndex(table.ownerColumn)];
  if (!caller.authenticated) return rowSecurityViolation(table, caller);
  if (!table.inserterColumn.empty() && !std::holds_alternative<std::monostate>(owner)) {
    SqlValue& inserter = row[table.columnIndex(table.inserterColumn)];
    if (ownedByOther(inserter, caller)) return rowSecurityViolation(table, caller);
    inserter = caller.userId;
    return row;
  }
  if (ownedByOther(owner, caller)) return rowSecurityViolation(table, caller);
  owner = caller.userId;
  return row;
}

RestResult<Assignments> buildChanges(const TableDef& table, const std::string& body,
                                     const Caller& caller) {
  const json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object()) return invalidBody();
  Assignments changes;
  for (const auto& item : parsed.items()) {
    const ColumnDef* column = table.column(item.key());
    if (!column) return unknownPayloadColumn(table, item.key());
    if (column->serverKept) continue;
    auto value = valueFromJson(*column, item.value());
    if (!value) return tl::unexpected(value.error());
    if (column->name == table.ownerColumn &&
        (std::holds_alternative<std::monostate>(*value) || ownedByOther(*value, caller))) {
      return rowSecurityViolation(table, caller);
    }
    changes.emplace_back(column->name, std::move(*value));
  }
  return changes;
}

}  // namespace quill::server
