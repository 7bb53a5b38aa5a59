// Column value conversions (see values.h).
#include "rest/values.h"

#include <charconv>

#include "util/json_text.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// Produces errors such as: invalid input syntax for type bigint: "12x".
tl::unexpected<RestError> badLiteral(std::string_view typeName, std::string_view text) {
  return restError(400, "22P02",
                   "invalid input syntax for type " + std::string(typeName) + ": \"" +
                       std::string(text) + "\"");
}

// from_chars takes an optional leading minus but no plus sign or spaces. The whole text must be
// consumed: "12x" stops at the x, so end differs from the text's end and gives 400, as does any
// value out of int64 range.
RestResult<SqlValue> integerFromText(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
    return badLiteral("bigint", text);
  }
  return value;
}

// Matching ignores case: "TRUE" or "Yes" becomes 1, and "No" becomes 0. Booleans are stored as
// int64 0 or 1, and anything else, "2" for example, is a 400.
RestResult<SqlValue> booleanFromText(std::string_view text) {
  std::string lowered(text);
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (lowered == "true" || lowered == "t" || lowered == "yes" || lowered == "1") return int64_t{1};
  if (lowered == "false" || lowered == "f" || lowered == "no" || lowered == "0") return int64_t{0};
  return badLiteral("boolean", text);
}

// Bad input gives 22007, not 22P02. Good input is stored in the table's own timestamp text form.
RestResult<SqlValue> timestampFromText(std::string_view text) {
  const auto micros = parseTimestamp(text);
  if (!micros) {
    return restError(400, "22007",
                     "invalid input syntax for type timestamp with time zone: \"" +
                         std::string(text) + "\"");
  }
  return formatTableTimestamp(*micros);
}

}  // namespace

// Text columns keep the input exactly. Json input is parsed and dumped again, so '{ "a" : 1 }' is
// stored as '{"a":1}'.
RestResult<SqlValue> valueFromText(const ColumnDef& column, std::string_view text) {
  switch (column.type) {
    case ColumnType::Text: return std::string(text);
    case ColumnType::Integer: return integerFromText(text);
    case ColumnType::Boolean: return booleanFromText(text);
    case ColumnType::Timestamp: return timestampFromText(text);
    case ColumnType::Json: {
      const json parsed = json::parse(text, nullptr, false);
      if (parsed.is_discarded()) return badLiteral("json", text);
      return parsed.dump();
    }
  }
  return std::string(text);
}

RestResult<SqlValue> valueFromJson(const ColumnDef& column, const json& value) {
  // JSON null becomes NULL for every column type, before the type switch.
  if (value.is_null()) return std::monostate{};
  switch (column.type) {
    case ColumnType::Json: return value.dump();
    // A non-string value sent to a text column is stored as its JSON text: 5 becomes "5", and an
    // object becomes its dump.
    case ColumnType::Text: return value.is_string() ? value.get<std::string>() : value.dump();
    case ColumnType::Integer:
      if (value.is_number_integer()) return value.get<int64_t>();
      // A float is accepted only when it is whole: 3.0 becomes 3, while 3.5 truncates to 3, and
      // 3.0 != 3.5 gives 400. Strings such as "42" go through the text rule.
      if (value.is_number_float() &&
          value.get<double>() == static_cast<double>(static_cast<int64_t>(value.get<double>()))) {
        return static_cast<int64_t>(value.get<double>());
      }
      if (value.is_string()) return integerFromText(value.get<std::string>());
      return badLiteral("bigint", value.dump());
    case ColumnType::Boolean:
      if (value.is_boolean()) return int64_t{value.get<bool>() ? 1 : 0};
      if (value.is_string()) return booleanFromText(value.get<std::string>());
      return badLiteral("boolean", value.dump());
    case ColumnType::Timestamp:
      if (value.is_string()) return timestampFromText(value.get<std::string>());
      // A non-string value is dumped and passed to the text rule, so an error quotes its JSON
      // form.
      return timestampFromText(value.dump());
  }
  return value.dump();
}

SqlValue defaultValue(const ColumnDef& column) {
  switch (column.fallback) {
    // A literal that fails its column's conversion falls back to NULL through value_or.
    case ColumnDefault::Literal: return valueFromText(column, column.literal).value_or(SqlValue{});
    case ColumnDefault::Now: return formatTableTimestamp(nowMicros());
    case ColumnDefault::One: return int64_t{1};
    case ColumnDefault::EmptyJsonArray: return std::string("[]");
    case ColumnDefault::RandomUuid: return randomUuid();
    case ColumnDefault::None: break;
  }
  return std::monostate{};
}

// Every default is computed first, including defaults for named columns, so a random UUID is
// generated even when the payload supplies the id.
Row rowWithDefaults(const TableDef& table, const Assignments& values) {
  Row row(table.columns.size());
  for (size_t i = 0; i < row.size(); ++i) row[i] = defaultValue(table.columns[i]);
  for (const auto& [name, value] : values) row.at(table.columnIndex(name)) = value;
  return row;
}

void appendRenderedValue(std::string& out, const ColumnDef& column, const SqlValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  // Secret columns and non-text values go through renderValue, so a secret never reaches the
  // output as its stored text.
  if (!text || column.secret) {
    out += renderValue(column, value).dump();  // null, numbers, booleans, the "set" flag
    return;
  }
  if (column.type != ColumnType::Json) return appendJsonString(out, *text);
  // Stored JSON is written back as it is when it parses; text that does not is a string.
  if (json::accept(*text)) {
    out += *text;
  } else {
    appendJsonString(out, *text);
  }
}

// An int64 in a boolean column renders as true or false. Stored Json that does not parse renders
// as a JSON string.
json renderValue(const ColumnDef& column, const SqlValue& value) {
  if (std::holds_alternative<std::monostate>(value)) return nullptr;
  if (column.secret) return true;  // a secret is never read back: only that it is set
  if (const auto* n = std::get_if<int64_t>(&value)) {
    if (column.type == ColumnType::Boolean) return *n != 0;
    return *n;
  }
  if (const auto* d = std::get_if<double>(&value)) return *d;
  const auto& text = std::get<std::string>(value);
  if (column.type == ColumnType::Json) {
    json parsed = json::parse(text, nullptr, false);
    return parsed.is_discarded() ? json(text) : parsed;
  }
  return text;
}

}  // namespace quill::server
