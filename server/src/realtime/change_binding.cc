// postgres_changes bindings and payloads (see change_binding.h).
#include "realtime/change_binding.h"

#include <algorithm>

#include "rest/values.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

std::string upper(std::string text) {
  // Casting to unsigned char keeps toupper's behaviour defined for bytes above 127.
  for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return text;
}

std::string stringField(const json& entry, const char* key) {
  auto it = entry.find(key);
  // A missing key or a non-string value reads as "", and the callers then refuse it or treat it as
  // unset.
  return it != entry.end() && it->is_string() ? it->get<std::string>() : "";
}

// FNV-1a over the entry's identifying fields, kept positive for JSON clients.
int64_t bindingId(const std::string& event, const std::string& schema, const std::string& table,
                  const std::string& filter) {
  // 32-bit FNV-1a offset basis and prime. Each part is followed by a 0x1f separator, so ("ab",
  // "c") and ("a", "bc") hash differently.
  uint32_t hash = 2166136261u;
  for (const std::string* part : {&event, &schema, &table, &filter}) {
    for (unsigned char ch : *part + '\x1f') hash = (hash ^ ch) * 16777619u;
  }
  // Masking to 31 bits keeps the id non-negative. Identical entries get the same id.
  return static_cast<int64_t>(hash & 0x7fffffffu);
}

// The elements of an in-list: comma separated, double quotes around an element that holds a
// comma, backslash escapes inside quotes.
std::vector<std::string> splitList(std::string_view list) {
  // Starts with one empty element, so an empty list yields {""}. Example: a,"b,c" gives {"a",
  // "b,c"}. A backslash escapes only inside quotes, and a trailing backslash is kept as-is.
  std::vector<std::string> values(1);
  bool quoted = false;
  for (size_t i = 0; i < list.size(); ++i) {
    const char ch = list[i];
    if (quoted && ch == '\\' && i + 1 < list.size()) {
      values.back() += list[++i];
    } else if (ch == '"') {
      quoted = !quoted;
    } else if (ch == ',' && !quoted) {
      values.emplace_back();
    } else {
      values.back() += ch;
    }
  }
  return values;
}

tl::expected<ChangeFilter, std::string> parseFilter(const std::string& text,
                                                    const TableDef* table) {
  // Splits at the first '=' and the first '.' after it, so the value may hold dots: "name=eq.a.b"
  // gives column "name", operator "eq" and value "a.b".
  const size_t equals = text.find('=');
  const size_t dot = equals == std::string::npos ? equals : text.find('.', equals);
  // A filter with no '=', no '.' after it, or an empty column name is refused.
  if (dot == std::string::npos || equals == 0) {
    return tl::unexpected("InvalidFilter: expected column=eq.value or column=in.(a,b), got '" +
                          text + "'");
  }
  ChangeFilter filter{text.substr(0, equals), {}};
  const std::string op = text.substr(equals + 1, dot - equals - 1);
  const std::string value = text.substr(dot + 1);
  // The column is checked only when a single table is bound; with a wildcard table any column name
  // passes here.
  if (table && !table->column(filter.column)) {
    return tl::unexpected("InvalidFilter: column '" + filter.column +
                          "' does not exist in table '" + table->name + "'");
  }
  if (op == "eq") {
    filter.values.push_back(value);
  } else if (op == "in" && value.size() >= 2 && value.front() == '(' && value.back() == ')') {
    filter.values = splitList(std::string_view(value).substr(1, value.size() - 2));
  } else {
    return tl::unexpected("InvalidFilter: operator '" + op +
                          "' is not supported, use eq or in (column=in.(a,b))");
  }
  return filter;
}

// The row's value as filter text: strings as they are, everything else as JSON text.
std::string cellText(const ColumnDef& column, const SqlValue& value) {
  const json rendered = renderValue(column, value);
  // Strings compare as written, so "eq.abc" matches the string abc; other values compare as JSON
  // text, such as 5, true or null.
  return rendered.is_string() ? rendered.get<std::string>() : rendered.dump();
}

json renderRecord(const TableDef& table, const Row& row) {
  json record = json::object();
  // Bounded by both sizes, so a row shorter than the column list yields fewer keys.
  for (size_t i = 0; i < table.columns.size() && i < row.size(); ++i) {
    record[table.columns[i].name] = renderValue(table.columns[i], row[i]);
  }
  return record;
}

json primaryKeyOnly(const TableDef& table, const Row& row) {
  const size_t key = table.columnIndex(table.primaryKey);
  // When the key's index is outside the row, old_record is an empty object.
  if (key >= row.size()) return json::object();
  return {{table.primaryKey, renderValue(table.columns[key], row[key])}};
}

const char* typeName(ChangeType type) {
  switch (type) {
    case ChangeType::Insert: return "INSERT";
    case ChangeType::Update: return "UPDATE";
    case ChangeType::Delete: return "DELETE";
  }
  // Reached only for values outside the enum, which are reported as INSERT.
  return "INSERT";
}

}  // namespace

tl::expected<ChangeBinding, std::string> parseBinding(const json& entry) {
  if (!entry.is_object()) {
    return tl::unexpected(
        std::string("InvalidBinding: each postgres_changes entry must be an object"));
  }
  ChangeBinding binding;
  // Upper-cased, so "insert" is accepted; a missing event reads as "" and is refused, with the
  // client's original text in the error.
  binding.event = upper(stringField(entry, "event"));
  const std::string schema = stringField(entry, "schema");
  const std::string table = stringField(entry, "table");
  const std::string filter = stringField(entry, "filter");
  if (binding.event != "*" && binding.event != "INSERT" && binding.event != "UPDATE" &&
      binding.event != "DELETE") {
    return tl::unexpected("InvalidBinding: event must be *, INSERT, UPDATE or DELETE, got '" +
                          stringField(entry, "event") + "'");
  }
  // A missing schema reads as "" and is refused like any other name.
  if (schema != "public") {
    return tl::unexpected("InvalidBinding: schema '" + schema + "' does not exist (use public)");
  }
  // An empty or "*" table means all tables, and binding.table is left unset.
  if (!table.empty() && table != "*") {
    binding.table = findTable(table);
    // Read-only and service-only tables are reported as not existing, so they cannot be watched.
    if (!binding.table || binding.table->readOnly || binding.table->serviceOnly) {
      return tl::unexpected("InvalidBinding: table '" + table + "' does not exist");
    }
  }
  if (!filter.empty()) {
    auto parsed = parseFilter(filter, binding.table);
    if (!parsed) return tl::unexpected(parsed.error());
    binding.filter = std::move(*parsed);
  }
  // Built from the texts as sent, apart from the upper-cased event, so "" and "*" as table give
  // different ids.
  binding.id = bindingId(binding.event, schema, table, filter);
  binding.echo = entry;
  // The echo is the client's entry returned with the assigned id added.
  binding.echo["id"] = binding.id;
  return binding;
}

bool bindingMatches(const ChangeBinding& binding, const RowChange& change) {
  if (binding.event != "*" && binding.event != typeName(change.type)) return false;
  // Tables are compared by pointer, so a binding matches only the definition findTable returned.
  if (binding.table && binding.table != change.table) return false;
  if (!binding.filter) return true;
  const TableDef& table = *change.table;
  const size_t index = table.columnIndex(binding.filter->column);
  // A filter column that is not in the changed row matches nothing.
  if (index >= change.row.size()) return false;
  const std::string text = cellText(table.columns[index], change.row[index]);
  const auto& values = binding.filter->values;
  return std::find(values.begin(), values.end(), text) != values.end();
}

// Decides per subscriber: an empty user id gets nothing, and the row's owner gets every change,
// deletes included. Others never get deletes; for other changes the table's access rule decides.
Receipt canReceive(const RowChange& change, const std::string& userId) {
  if (userId.empty()) return Receipt::Never;
  const TableDef& table = *change.table;
  const size_t owner = table.columnIndex(table.ownerColumn);
  if (owner < change.row.size() && change.row[owner] == SqlValue{userId}) return Receipt::Always;
  if (change.type == ChangeType::Delete) return Receipt::Never;
  switch (table.access) {
    case AccessRule::Shareable:
    case AccessRule::ShareGrant:
    case AccessRule::Comment:
    // IfReadable leaves the decision to a read check of the row for this user.
    case AccessRule::Published: return Receipt::IfReadable;
    case AccessRule::Directory:
    case AccessRule::Notification:
    case AccessRule::OwnerOnly: return Receipt::Never;
  }
  return Receipt::Never;
}

json changeData(const RowChange& change, int64_t commitMicros) {
  const TableDef& table = *change.table;
  json columns = json::array();
  for (const auto& column : table.columns) {
    columns.push_back({{"name", column.name}, {"type", postgresTypeName(column.type)}});
  }
  json data = {{"schema", "public"},
               {"table", table.name},
               {"commit_timestamp", commitTimestamp(commitMicros)},
               {"type", typeName(change.type)},
               {"columns", std::move(columns)},
               {"errors", nullptr}};
  // Deletes carry no record; updates and deletes carry old_record with only the primary key, taken
  // from the changed row.
  if (change.type != ChangeType::Delete) data["record"] = renderRecord(table, change.row);
  if (change.type != ChangeType::Insert) data["old_record"] = primaryKeyOnly(table, change.row);
  return data;
}

std::string commitTimestamp(int64_t micros) {
  const std::string text = formatAuthTimestamp(micros);  // always six fraction digits
  // Keeps the first three fraction digits and appends Z, so ".123456" becomes ".123Z"; anything
  // after the sixth digit is dropped too.
  return text.substr(0, text.find('.') + 4) + "Z";
}

}  // namespace quill::server
