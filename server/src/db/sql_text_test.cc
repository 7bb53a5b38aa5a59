// SQL text written once for both engines: placeholders are numbered in the order their values
// are bound for PostgreSQL (also in fixed statements), identifiers cannot be broken out of,
// and a fixed statement whose placeholders and values disagree is refused.
#include "db/sql_text.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

TEST(SqlTextTest, PlaceholdersFollowTheEngineAndTheBindingOrder) {
  const Predicate where =
      Predicate::all({Predicate::leaf({"a", CompareOp::Eq, {int64_t{1}}}),
                      Predicate::leaf({"b", CompareOp::In, {std::string("x"), std::string("y")}})});
  struct Case {
    SqlEngine engine;
    const char* sql;
  };
  const Case cases[] = {
      {SqlEngine::Sqlite,
       R"(UPDATE t SET "c" = ? WHERE (("a" = ?) AND ("b" IN (?, ?))) LIMIT ? OFFSET ?)"},
      {SqlEngine::Postgres,
       R"(UPDATE t SET "c" = $1 WHERE (("a" = $2) AND ("b" IN ($3, $4))) LIMIT $5 OFFSET $6)"},
  };
  for (const Case& c : cases) {
    SqlText statement(c.engine, "UPDATE t SET \"c\" = ? WHERE ", {std::string("new")});
    statement.predicate(where).window(std::nullopt, 5);
    EXPECT_EQ(statement.sql(), c.sql);
    ASSERT_EQ(statement.values().size(), 6u);
    EXPECT_EQ(statement.values()[0], SqlValue{std::string("new")});
    EXPECT_EQ(statement.values()[3], SqlValue{std::string("y")});
    EXPECT_EQ(statement.values()[5], SqlValue{int64_t{5}});
  }
  // No limit: a negative one for SQLite, NULL for PostgreSQL.
  EXPECT_EQ(SqlText(SqlEngine::Sqlite).window(std::nullopt, 0).values()[0], SqlValue{int64_t{-1}});
  EXPECT_EQ(SqlText(SqlEngine::Postgres).window(std::nullopt, 0).values()[0], SqlValue{});
}

TEST(SqlTextTest, IdentifiersDoubleTheirQuotes) {
  EXPECT_EQ(sqlIdentifier("notes"), R"("notes")");
  EXPECT_EQ(sqlIdentifier(R"(a" OR "1)"), R"("a"" OR ""1")");
}

TEST(SqlTextTest, FixedStatementNeedsOneValuePerPlaceholder) {
  EXPECT_THROW(SqlText(SqlEngine::Postgres, "DELETE FROM t WHERE a = ? AND b = ?", {int64_t{1}}),
               std::logic_error);
  EXPECT_THROW(SqlText(SqlEngine::Sqlite, "DELETE FROM t", {int64_t{1}}), std::logic_error);
}

}  // namespace
}  // namespace quill::server
