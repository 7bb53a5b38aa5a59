// SQL text for both storage engines, written once: registry names as quoted identifiers, every
// value bound to a placeholder, predicate trees, ordering, the result window and column types.
// The engines differ only in a few spellings (SqlEngine): "?" or "$n" placeholders, boolean
// literals, PostgreSQL's casts to text, how "no limit" is bound. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/storage.h"

namespace quill::server {

enum class SqlEngine { Sqlite, Postgres };

// A quoted SQL identifier ("name", inner quotes doubled); names come from the registry only.
std::string sqlIdentifier(std::string_view name);

// The column types an engine stores values as (integers and booleans as integers, the rest as
// text): `text` for text that is compared or ordered (byte order in both engines), `plainText`
// for text that never is (hashes, JSON).
struct SqlTypes {
  std::string_view integer, text, plainText;
};
const SqlTypes& sqlTypes(SqlEngine engine);
std::string_view sqlColumnType(SqlEngine engine, ColumnType type);

// One statement being written and the values its placeholders stand for, in order.
class SqlText {
 public:
  explicit SqlText(SqlEngine engine);
  // A fixed statement whose "?" placeholders stand for `values` in order (numbered for
  // PostgreSQL); the text holds no other "?". Throws std::logic_error when the counts differ.
  SqlText(SqlEngine engine, std::string_view sql, std::vector<SqlValue> values);

  SqlText& operator<<(std::string_view sql);  // SQL text as it is
  SqlText& identifier(std::string_view name);
  SqlText& value(SqlValue value);  // a placeholder bound to `value`
  SqlText& columnList(const TableDef& table);
  SqlText& predicate(const Predicate& predicate);
  SqlText& orderBy(const std::vector<OrderTerm>& order);
  // " LIMIT x OFFSET y", both bound; no limit is every row.
  SqlText& window(std::optional<int64_t> limit, int64_t offset);

  const std::string& sql() const { return sql_; }
  const std::vector<SqlValue>& values() const { return values_; }

 private:
  void condition(const Condition& condition);

  SqlEngine engine_;
  std::string sql_;
  std::vector<SqlValue> values_;
};

}  // namespace quill::server
