// PostgreSQL SQL text (see postgres_sql.h). Comparisons behave as in the SQLite engine:
// LIKE is case-sensitive, ILIKE compares lower-cased text, is.true/is.false never match NULL.
#include "db/postgres_sql.h"

#include "db/postgres_connection.h"

namespace quill::server {
namespace {

// Every value goes through params.add rather than into the text. The order of the add calls sets
// the $n numbering, so the SQL and the parameter list must be built together.
std::string condition(const Condition& c, PgParams& params) {
  const std::string col = pgIdentifier(c.column);
  auto binary = [&](std::string_view op) {
    return col + " " + std::string(op) + " " + params.add(c.values.at(0));
  };
  switch (c.op) {
    case CompareOp::Eq:
    case CompareOp::Neq:
    case CompareOp::Gt:
    case CompareOp::Gte:
    case CompareOp::Lt:
    case CompareOp::Lte: return binary(comparisonOperator(c.op));
    case CompareOp::Like:
      // Both sides are cast to text. The C++ '\\' is a single backslash escape character in the
      // SQL.
      return col + "::text LIKE " + params.add(c.values.at(0)) + "::text ESCAPE '\\'";
    case CompareOp::ILike:
      return "lower(" + col + "::text) LIKE lower(" + params.add(c.values.at(0)) +
             "::text) ESCAPE '\\'";
    case CompareOp::In: {
      // An empty IN list becomes FALSE, because "IN ()" is not valid SQL.
      if (c.values.empty()) return "FALSE";
      std::string list;
      for (const auto& v : c.values) list += (list.empty() ? "" : ", ") + params.add(v);
      return col + " IN (" + list + ")";
    }
    case CompareOp::IsNull: return col + " IS NULL";
    // The column's text form is compared with '1', and COALESCE turns a NULL column into FALSE
    // instead of NULL.
    case CompareOp::IsTrue: return "COALESCE(" + col + "::text = '1', FALSE)";
    case CompareOp::IsFalse: return "COALESCE(" + col + "::text = '0', FALSE)";
  }
  // Reached only for an op value outside the listed enumerators.
  return "FALSE";
}

}  // namespace

std::string pgColumnList(const TableDef& table) {
  std::string out;
  // Columns keep registry order, each quoted, for example "id", "email".
  for (const auto& c : table.columns) out += (out.empty() ? "" : ", ") + pgIdentifier(c.name);
  return out;
}

// Each predicate is wrapped in parentheses so nested AND/OR groups and NOT keep their grouping. An
// empty And is TRUE and an empty Or is FALSE.
std::string pgPredicate(const Predicate& p, PgParams& params) {
  std::string sql = p.negated ? "NOT (" : "(";
  if (p.kind == Predicate::Kind::Condition) {
    sql += condition(p.condition, params);
  } else if (p.kind == Predicate::Kind::InSelect) {
    // The subquery's filter is children[0]. Its parameters are numbered after any added earlier in
    // the text.
    sql += pgIdentifier(p.condition.column) + " IN (SELECT " + pgIdentifier(p.selectColumn) +
           " FROM " + pgIdentifier(p.selectTable) + " WHERE " +
           pgPredicate(p.children.at(0), params) + ")";
  } else if (p.children.empty()) {
    sql += p.kind == Predicate::Kind::And ? "TRUE" : "FALSE";
  } else {
    const char* glue = p.kind == Predicate::Kind::And ? " AND " : " OR ";
    for (size_t i = 0; i < p.children.size(); ++i) {
      sql += (i ? glue : "") + pgPredicate(p.children[i], params);
    }
  }
  return sql + ")";
}

std::string pgOrderClause(const std::vector<OrderTerm>& order) {
  std::string out;
  for (const auto& term : order) {
    // An empty order gives an empty string, so callers can append the result unconditionally.
    out += out.empty() ? " ORDER BY " : ", ";
    out += pgIdentifier(term.column) + (term.descending ? " DESC" : " ASC") +
           (term.nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  }
  return out;
}

}  // namespace quill::server
