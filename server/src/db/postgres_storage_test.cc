// The PostgreSQL engine against the SQLite one: the same rows and queries give the same
// answers, and unique keys and rollback behave alike (schema upgrades: migrations_test.cc).
// Runs when QUILL_TEST_PG names a server (scripts/test-postgres.sh), skipped otherwise.
#include <gtest/gtest.h>

#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "testing/test_database.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Looks up the notes entry in the registry on each call. findTable returns a pointer into a static
// registry, so the reference stays valid for the whole test run; the tests rely on "notes" being
// registered.
const TableDef& notes() { return *findTable("notes"); }

// Builds one comparison. The values default to none, which is what IsNull takes and what the "in
// with no values" case passes.
Condition when(const std::string& column, CompareOp op, std::vector<SqlValue> values = {}) {
  return Condition{column, op, std::move(values)};
}

// An Or node over `children`. With no children it matches no row ("empty or is false"), and
// `negated` inverts the whole disjunction rather than each child.
Predicate anyOf(std::vector<Predicate> children, bool negated = false) {
  Predicate p;
  p.kind = Predicate::Kind::Or;
  p.children = std::move(children);
  p.negated = negated;
  return p;
}

class EnginesTest : public ::testing::Test {
 protected:
  // Skips before anything is opened, so without a server neither engine is created. The push order
  // fixes engines_[0] as SQLite and engines_[1] as PostgreSQL, which the failure messages below
  // rely on. The PostgreSQL pool gets two connections.
  void SetUp() override {
    if (postgresUnderTest().empty()) GTEST_SKIP() << "QUILL_TEST_PG is not set";
    engines_.push_back(openSqliteStorage(dir_.path() / "quill.db"));
    engines_.push_back(openPostgresStorage(database_.conninfo(), 2));
  }

  // Each row goes in its own committed transaction. Title and deleted_at are SqlValue so a case
  // can pass NULL (a default SqlValue) as well as text.
  void insertNote(Storage& storage, const std::string& id, SqlValue title, SqlValue deletedAt,
                  int64_t version) {
    auto tx = storage.begin();
    tx->insert(notes(), makeRow(notes(), {{"id", id},
                                          {"user_id", std::string("u1")},
                                          {"title", std::move(title)},
                                          {"version", version},
                                          {"deleted_at", std::move(deletedAt)}}));
    tx->commit();
  }

  // Reads cell 0 of each row as the id. This holds because every notes row starts with
  // keyAndOwner(), so id is column 0. The transaction is never committed, and the result order is
  // the query's own.
  std::vector<std::string> ids(Storage& storage, const RowQuery& query) {
    auto tx = storage.begin();
    std::vector<std::string> out;
    for (const auto& row : tx->select(notes(), query)) out.push_back(std::get<std::string>(row[0]));
    return out;
  }

  TempDir dir_;
  TestDatabase database_;
  std::vector<std::unique_ptr<Storage>> engines_;
};

TEST_F(EnginesTest, SameRowsAndQueriesGiveTheSameAnswers) {
  const SqlValue none;
  for (auto& engine : engines_) {
    insertNote(*engine, "a", std::string("apple"), none, 1);
    // b's deleted_at falls before the 2026-02-01 bound and d's falls after it, so the timestamp
    // case keeps only d.
    insertNote(*engine, "b", std::string("Banana"), std::string("2026-01-02T00:00:00.000000+00:00"),
               2);
    // The title holds a literal percent sign and non-ASCII bytes. Only it matches the pattern
    // ending in an escaped percent, and it sorts last in byte order.
    insertNote(*engine, "c", std::string("été 100%"), none, 3);
    // d has a NULL title. This drives the null-ordering cases and shows that Neq does not match
    // NULL.
    insertNote(*engine, "d", none, std::string("2026-03-04T00:00:00.000000+00:00"), 10);
  }
  struct Case {
    const char* name;
    RowQuery query;
    std::vector<std::string> expected;
  };
  // Each case orders by id ascending with no limit and offset 0, so every expected list is sorted
  // by id.
  auto where = [](Predicate p) { return RowQuery{std::move(p), {{"id"}}, std::nullopt, 0}; };
  auto leaf = [](Condition c, bool negated = false) {
    Predicate p = Predicate::leaf(std::move(c));
    p.negated = negated;
    return p;
  };
  // In the final case, title descending with nulls last gives c ("été…", leading byte 0xC3), a
  // ("apple"), b ("Banana"), d (NULL); limit 2 at offset 1 leaves a, b. With Gt 2, versions 3 and
  // 10 pass only because the values compare as numbers: as text, "10" sorts before "2".
  const std::vector<Case> cases = {
      {"like is case-sensitive",
       where(leaf(when("title", CompareOp::Like, {std::string("b%")}))),
       {}},
      {"ilike folds case",
       where(leaf(when("title", CompareOp::ILike, {std::string("B%")}))),
       {"b"}},
      {"like escapes the percent sign",
       where(leaf(when("title", CompareOp::Like, {std::string("%\\%")}))),
       {"c"}},
      {"in with no values", where(leaf(when("id", CompareOp::In, {}))), {}},
      {"in on an integer column",
       where(leaf(when("version", CompareOp::In, {int64_t{2}, int64_t{10}}))),
       {"b", "d"}},
      {"integers compare as numbers",
       where(leaf(when("version", CompareOp::Gt, {int64_t{2}}))),
       {"c", "d"}},
      {"not null", where(leaf(when("title", CompareOp::IsNull), true)), {"a", "b", "c"}},
      {"neq leaves out NULL",
       where(leaf(when("title", CompareOp::Neq, {std::string("apple")}))),
       {"b", "c"}},
      {"timestamps compare as text",
       where(leaf(when("deleted_at", CompareOp::Gte,
                       {std::string("2026-02-01T00:00:00.000000+00:00")}))),
       {"d"}},
      {"empty or is false", where(anyOf({})), {}},
      {"negated or",
       where(anyOf({leaf(when("id", CompareOp::Eq, {std::string("a")})),
                    leaf(when("version", CompareOp::Eq, {int64_t{10}}))},
                   true)),
       {"b", "c"}},
      {"byte order, nulls first",
       RowQuery{{}, {{"title", false, true}}, std::nullopt, 0},
       {"d", "b", "a", "c"}},
      {"descending, nulls last, window", RowQuery{{}, {{"title", true, false}}, 2, 1}, {"a", "b"}},
  };
  // Both engines get the same cases, and each expectation names its engine, so a mismatch shows
  // which one differs.
  for (const auto& c : cases) {
    EXPECT_EQ(ids(*engines_[0], c.query), c.expected) << "SQLite: " << c.name;
    EXPECT_EQ(ids(*engines_[1], c.query), c.expected) << "PostgreSQL: " << c.name;
  }
}

TEST_F(EnginesTest, TakenKeyIsAUniqueViolationAndAnUncommittedWriteVanishes) {
  for (auto& engine : engines_) {
    // SqlValue{} is NULL for deleted_at.
    insertNote(*engine, "a", std::string("first"), SqlValue{}, 1);
    try {
      // The repeated id must raise a StorageError of kind UniqueViolation on both engines; if no
      // error is thrown, the test records a failure.
      insertNote(*engine, "a", std::string("again"), SqlValue{}, 1);
      ADD_FAILURE() << "a taken key was accepted";
    } catch (const StorageError& e) {
      EXPECT_EQ(e.kind, StorageError::Kind::UniqueViolation) << e.what();
    }
    {
      // The transaction ends at the closing brace without commit(), so both the insert of b and
      // the title update must vanish. Predicate{} here, and in count below, matches every row:
      // afterwards count gives 1, not 2.
      auto tx = engine->begin();
      tx->insert(notes(),
                 makeRow(notes(), {{"id", std::string("b")}, {"user_id", std::string("u1")}}));
      tx->update(notes(), Predicate{}, {{"title", std::string("changed")}});
    }  // no commit
    // RowQuery{} has no filter, so this lists every row; only "a" may remain.
    EXPECT_EQ(ids(*engine, RowQuery{}), std::vector<std::string>{"a"});
    auto tx = engine->begin();
    // Reads the title by its registry position, which must still be "first" after the discarded
    // update.
    EXPECT_EQ(tx->select(notes(), RowQuery{}).at(0).at(notes().columnIndex("title")),
              SqlValue{std::string("first")});
    EXPECT_EQ(tx->count(notes(), Predicate{}), 1);
  }
}

}  // namespace
}  // namespace quill::server::testing
