// The query-string parser on its own: `in` lists with quoting, logic trees, order defaults,
// and the parse errors a client gets for malformed parameters.
#include "rest/query_parser.h"

#include <gtest/gtest.h>

namespace quill::server {
namespace {

TEST(QueryParserTest, InListElements) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {"(a,b)", {"a", "b"}},
      {" ( a b ,c) ", {" a b ", "c"}},
      {"(\"x,y\",\"q\\\"uote\",\"b\\\\s\")", {"x,y", "q\"uote", "b\\s"}},
      {"()", {}},
  };
  for (const auto& c : cases) {
    const auto items = parseInList(c.text);
    ASSERT_TRUE(items) << c.text;
    EXPECT_EQ(*items, c.items) << c.text;
  }
  EXPECT_FALSE(parseInList("a,b"));
}

TEST(QueryParserTest, TreesAndOrderBecomeTypedQueries) {
  const TableDef& notes = *findTable("notes");
  const auto parsed =
      parseQuery(notes, {{"or", "(version.gt.1,not.and(title.eq.\"a,b\",id.in.(x,y)))"},
                         {"order", "deleted_at.desc,title"}});
  ASSERT_TRUE(parsed) << parsed.error().message;
  const Predicate& tree = parsed->where.children.at(0);
  EXPECT_EQ(tree.kind, Predicate::Kind::Or);
  EXPECT_EQ(tree.children.at(0).condition.values.at(0), SqlValue{int64_t{2} - 1});
  const Predicate& inner = tree.children.at(1);
  EXPECT_TRUE(inner.negated);
  EXPECT_EQ(inner.children.at(0).condition.values.at(0), SqlValue{std::string("a,b")});
  EXPECT_EQ(inner.children.at(1).condition.values.size(), 2u);
  ASSERT_EQ(parsed->order.size(), 2u);
  EXPECT_TRUE(parsed->order[0].descending && parsed->order[0].nullsFirst);
  EXPECT_TRUE(!parsed->order[1].descending && !parsed->order[1].nullsFirst);
}

TEST(QueryParserTest, MalformedParametersAreRefused) {
  const TableDef& notes = *findTable("notes");
  std::string deep = "id.eq.1";
  for (int i = 0; i < 40; ++i) deep = "or(" + deep + ")";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"or", "id.eq.1"},        {"or", "(id)"},          {"id", "eq"},
      {"id", "between.1"},      {"title", "is.maybe"},   {"offset", "x"},
      {"order", "id.sideways"}, {"select", "author(*)"}, {"author.order", "id"},
      {"or", "(" + deep + ")"},
  };
  for (const auto& [key, value] : cases) {
    const auto parsed = parseQuery(notes, {{key, value}});
    ASSERT_FALSE(parsed) << key << "=" << value;
    EXPECT_EQ(parsed.error().code, "PGRST100") << key << "=" << value;
  }
}

}  // namespace
}  // namespace quill::server
