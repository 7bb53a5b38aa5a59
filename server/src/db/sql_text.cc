// SQL text for both engines (see sql_text.h). Comparisons behave alike in both: LIKE is
// case-sensitive, ILIKE compares lower-cased text, is.true/is.false never match NULL.
#include "db/sql_text.h"

#include <stdexcept>

namespace quill::server {
namespace {

// The spellings that differ between engines; every SqlText looks its dialect up from its engine on
// each use.
struct Dialect {
  bool numberedPlaceholders;  // "$1", "$2"... rather than "?"
  std::string_view asText;    // written after a column or value compared as text
  std::string_view yes, no;   // the boolean literals
  SqlTypes types;
};

constexpr Dialect kSqlite{false, "", "1", "0", {"INTEGER", "TEXT", "TEXT"}};
// PostgreSQL columns hold text in the "C" collation, so text compares and orders by bytes as
// in SQLite.
constexpr Dialect kPostgres{
    true, "::text", "TRUE", "FALSE", {"bigint", "text COLLATE \"C\"", "text"}};

const Dialect& dialectOf(SqlEngine engine) {
  return engine == SqlEngine::Postgres ? kPostgres : kSqlite;
}

// Wraps a name in double quotes and doubles each quote inside, so a"b becomes "a""b" and the name
// cannot end the identifier early.
void appendIdentifier(std::string& out, std::string_view name) {
  out += '"';
  for (char ch : name) {
    out += ch;
    if (ch == '"') out += '"';
  }
  out += '"';
}

}  // namespace

std::string sqlIdentifier(std::string_view name) {
  std::string out;
  appendIdentifier(out, name);
  return out;
}

const SqlTypes& sqlTypes(SqlEngine engine) { return dialectOf(engine).types; }

// Integers and booleans share the integer type, so a boolean is stored as a number; Text, Json and
// Timestamp all map to the compared text type.
std::string_view sqlColumnType(SqlEngine engine, ColumnType type) {
  const SqlTypes& types = sqlTypes(engine);
  return type == ColumnType::Integer || type == ColumnType::Boolean ? types.integer : types.text;
}

SqlText::SqlText(SqlEngine engine) : engine_(engine) { sql_.reserve(512); }

// Copies the text, turning each "?" into a placeholder through value(), so on PostgreSQL "a = ?
// AND b = ?" becomes "a = $1 AND b = $2", and later value() calls continue from $3.
SqlText::SqlText(SqlEngine engine, std::string_view sql, std::vector<SqlValue> values)
    : engine_(engine) {
  sql_.reserve(sql.size() + 16);
  values_.reserve(values.size());
  size_t next = 0;
  for (char ch : sql) {
    if (ch != '?') {
      sql_ += ch;
    } else if (next < values.size()) {
      value(std::move(values[next++]));
    } else {
      throw std::logic_error("more placeholders than values in: " + std::string(sql));
    }
  }
  if (next != values.size()) throw std::logic_error("more values than placeholders in: " + sql_);
}

SqlText& SqlText::operator<<(std::string_view sql) {
  sql_ += sql;
  return *this;
}

SqlText& SqlText::identifier(std::string_view name) {
  appendIdentifier(sql_, name);
  return *this;
}

// The placeholder number is the value count after the push, so the first bound value is $1.
SqlText& SqlText::value(SqlValue value) {
  values_.push_back(std::move(value));
  if (dialectOf(engine_).numberedPlaceholders) {
    sql_ += '$';
    sql_ += std::to_string(values_.size());
  } else {
    sql_ += '?';
  }
  return *this;
}

SqlText& SqlText::columnList(const TableDef& table) {
  for (size_t i = 0; i < table.columns.size(); ++i) {
    if (i) sql_ += ", ";
    identifier(table.columns[i].name);
  }
  return *this;
}

void SqlText::condition(const Condition& c) {
  const Dialect& dialect = dialectOf(engine_);
  const std::string col = sqlIdentifier(c.column);
  switch (c.op) {
    case CompareOp::Eq:
    case CompareOp::Neq:
    case CompareOp::Gt:
    case CompareOp::Gte:
    case CompareOp::Lt:
    case CompareOp::Lte:
      *this << col << " " << comparisonOperator(c.op) << " ";
      value(c.values.at(0));
      return;
    // On PostgreSQL both column and pattern are cast to text, so LIKE also applies to non-text
    // columns; backslash escapes % and _ in the pattern.
    case CompareOp::Like:
      *this << col << dialect.asText << " LIKE ";
      value(c.values.at(0)) << dialect.asText << " ESCAPE '\\'";
      return;
    // Column and pattern are both lower-cased before LIKE, so ILIKE ignores case the same way in
    // both engines.
    case CompareOp::ILike:
      *this << "lower(" << col << dialect.asText << ") LIKE lower(";
      value(c.values.at(0)) << dialect.asText << ") ESCAPE '\\'";
      return;
    case CompareOp::In:
      // An empty list matches no row and is written as the false literal, since PostgreSQL rejects
      // an empty IN ().
      if (c.values.empty()) {
        *this << dialect.no;
        return;
      }
      *this << col << " IN (";
      for (size_t i = 0; i < c.values.size(); ++i) {
        if (i) *this << ", ";
        value(c.values[i]);
      }
      *this << ")";
      return;
    case CompareOp::IsNull: *this << col << " IS NULL"; return;
    case CompareOp::IsTrue:
    case CompareOp::IsFalse: {
      const std::string_view digit = c.op == CompareOp::IsTrue ? "1" : "0";
      // PostgreSQL has no IS for numbers: compare the text, with NULL as no match.
      if (engine_ == SqlEngine::Postgres) {
        *this << "COALESCE(" << col << "::text = '" << digit << "', FALSE)";
      } else {
        *this << col << " IS " << digit;
      }
      return;
    }
  }
}

// Every predicate is parenthesized and NOT wraps the whole group, so nesting keeps its meaning
// regardless of precedence; an And with no children is true and an Or false, so an empty filter
// writes (1) on SQLite.
SqlText& SqlText::predicate(const Predicate& p) {
  *this << (p.negated ? "NOT (" : "(");
  if (p.kind == Predicate::Kind::Condition) {
    condition(p.condition);
  } else if (p.kind == Predicate::Kind::InSelect) {
    identifier(p.condition.column) << " IN (SELECT ";
    identifier(p.selectColumn) << " FROM ";
    identifier(p.selectTable) << " WHERE ";
    predicate(p.children.at(0)) << ")";
  } else if (p.children.empty()) {
    *this << (p.kind == Predicate::Kind::And ? dialectOf(engine_).yes : dialectOf(engine_).no);
  } else {
    const char* glue = p.kind == Predicate::Kind::And ? " AND " : " OR ";
    for (size_t i = 0; i < p.children.size(); ++i) {
      if (i) *this << glue;
      predicate(p.children[i]);
    }
  }
  return *this << ")";
}

// ORDER BY is added only when terms exist; NULL placement is always spelled out because the two
// engines place NULLs differently by default.
SqlText& SqlText::orderBy(const std::vector<OrderTerm>& order) {
  for (size_t i = 0; i < order.size(); ++i) {
    *this << (i ? ", " : " ORDER BY ");
    identifier(order[i].column) << (order[i].descending ? " DESC" : " ASC")
                                << (order[i].nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  return *this;
}

// Limit and offset are both bound as values; even an absent limit binds one, so LIMIT is always
// present.
SqlText& SqlText::window(std::optional<int64_t> limit, int64_t offset) {
  *this << " LIMIT ";
  if (limit) {
    value(*limit);
  } else if (engine_ == SqlEngine::Postgres) {
    value(SqlValue{});  // PostgreSQL takes a NULL limit as none, SQLite a negative one
  } else {
    value(int64_t{-1});
  }
  *this << " OFFSET ";
  return value(offset);
}

}  // namespace quill::server
