// The official templates: every user reads them (and only them of the set, never another
// user's private template), none can change them, their uses are counted, and a restart adds
// no second copy nor resets a count. Real server on loopback.
#include "templates/official_templates.h"

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Fixture with two signed-up users, so the tests can check that each user sees the same official
// rows and that one user cannot reach the other's records.
class OfficialTemplatesTest : public TwoUserTest {
 protected:
  OfficialTemplatesTest() : TwoUserTest("first@example.com", "second@example.com") {}

  // Filters on is_predefined and orders by id, so two calls can be compared element by element and
  // the row count can be checked against officialTemplates().
  json officialRows(const std::string& token) {
    return rest("GET",
                "/project_templates?select=id,name,usage_count,structure&is_predefined=eq.true&"
                "order=id",
                token)
        .data();
  }
};

TEST_F(OfficialTemplatesTest, EveryUserReadsThemNoneChangesThemAndUsesAreCounted) {
  const json seen = officialRows(tokenA_);
  // ASSERT rather than EXPECT, because the lines below index seen[0].
  ASSERT_EQ(seen.size(), officialTemplates().size()) << seen;
  // B reads exactly what A reads, so official rows are not filtered by owner the way private
  // templates are.
  EXPECT_EQ(officialRows(tokenB_), seen);
  EXPECT_TRUE(seen[0]["structure"]["tasks"].is_array()) << "structure is a JSON object";
  const std::string id = seen[0]["id"];

  // With return=representation the reply lists the rows actually changed, so an empty array means
  // no row could be updated even though the request itself succeeded.
  const auto changed = rest("PATCH", "/project_templates?id=eq." + id, tokenA_,
                            {{"name", "Détourné"}}, {"Prefer: return=representation"});
  EXPECT_EQ(changed.data(), json::array()) << changed.body;
  EXPECT_EQ(rest("DELETE", "/project_templates?id=eq." + id, tokenA_, nullptr,
                 {"Prefer: return=representation"})
                .data(),
            json::array());

  // B records the use of a row that A then reads, so the count is shared across users.
  const auto used = rest("POST", "/rpc/increment_template_usage", tokenB_, {{"template_uuid", id}});
  EXPECT_EQ(used.status, 204) << used.body;
  // The fixture keeps dir_ and database_, so the new Server reuses the same storage and loads the
  // official templates a second time.
  server_->stop();
  startServer(true);
  const json after = officialRows(tokenA_);
  ASSERT_EQ(after.size(), seen.size()) << "no second copy after a restart";
  // The count of 1 survives the restart, so the loader left the existing row as it was.
  EXPECT_EQ(after[0]["usage_count"], 1);
  EXPECT_EQ(after[0]["name"], seen[0]["name"]);
}

// Each test gets a fresh data folder and database, so the usage count here starts from zero and
// not from the first test's 1.
TEST_F(OfficialTemplatesTest, FavouriteAndUseCountsFollowTheRecordsOfEveryUser) {
  const std::string id = officialRows(tokenA_)[0]["id"];
  // Read with B's token, so the count covers favourites from both users and not only the reader's
  // own.
  auto favouriteCount = [&] {
    return rest("GET", "/project_templates?select=favorite_count&id=eq." + id, tokenB_)
        .data()[0]["favorite_count"];
  };
  // The client chooses the ids "fa" and "fb", so the DELETE calls below can target each row by id.
  ASSERT_EQ(
      rest("POST", "/template_favorites", tokenA_, {{"id", "fa"}, {"template_id", id}}).status,
      201);
  ASSERT_EQ(
      rest("POST", "/template_favorites", tokenB_, {{"id", "fb"}, {"template_id", id}}).status,
      201);
  EXPECT_EQ(favouriteCount(), 2);
  EXPECT_EQ(rest("DELETE", "/template_favorites?id=eq.fa", tokenA_).status, 204);
  EXPECT_EQ(favouriteCount(), 1);
  // A's DELETE of B's row still returns 204 but matches nothing, as the unchanged count of 1
  // shows.
  EXPECT_EQ(rest("DELETE", "/template_favorites?id=eq.fb", tokenA_).status, 204)
      << "another's favourite is out of reach";
  EXPECT_EQ(favouriteCount(), 1);

  // One insert into template_usage is enough to move usage_count from 0 to 1, with no separate
  // call.
  ASSERT_EQ(rest("POST", "/template_usage", tokenB_, {{"id", "u1"}, {"template_id", id}}).status,
            201);
  EXPECT_EQ(rest("GET", "/project_templates?select=usage_count&id=eq." + id, tokenA_)
                .data()[0]["usage_count"],
            1)
      << "a recorded use is counted in its own write";
}

}  // namespace
}  // namespace quill::server::testing
