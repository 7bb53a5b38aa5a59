// The time a task entered its board column, kept by the server through every kind of write:
// insert, upsert (as replays send them) and PATCH; what a client sends for it is ignored.
#include <chrono>
#include <thread>

#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// The stored rows come back in the answer, so the first stamp can be read straight from the
// insert.
constexpr const char* kRepresentation = "Prefer: return=representation";
// An upsert with merge resolution is the form that replays send.
constexpr const char* kMerge = "Prefer: resolution=merge-duplicates";

class ColumnEntryTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    token_ = signUp("cole@example.com")["access_token"];
  }
  // This reads back what the server stored for one task, and fails the test if the GET fails.
  json entered(const std::string& id) {
    auto reply = rest("GET", "/tasks?select=moved_to_column_at&id=eq." + id, token_);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data().at(0)["moved_to_column_at"];
  }
  // A status below 300 accepts both 201 for a new row and 200 for a merged one.
  void upsert(json task) {
    auto reply = rest("POST", "/tasks?on_conflict=id", token_, task, {kMerge});
    ASSERT_LT(reply.status, 300) << reply.body;
  }
  // The 3 ms pause makes the next stamp strictly later than the one before, so the greater-than
  // checks cannot tie.
  void later() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }

  std::string token_;
};

TEST_F(ColumnEntryTest, InsertsAndUpsertsStampTheEntryOnlyWhenTheColumnChanges) {
  // The client sends an old entry time; the server must replace it with the time of the write.
  auto placed = rest("POST", "/tasks", token_,
                     {{"id", "t1"},
                      {"title", "Placée"},
                      {"column_id", "c1"},
                      {"moved_to_column_at", "2000-01-01T00:00:00Z"}},
                     {kRepresentation});
  ASSERT_EQ(placed.status, 201) << placed.body;
  json first = placed.data().at(0)["moved_to_column_at"];
  ASSERT_TRUE(first.is_string()) << "a new task placed in a column entered it now";
  EXPECT_NE(first, "2000-01-01T00:00:00+00:00") << "the client's value is ignored";

  // A new task with a null column entered nothing, so its entry time stays null.
  upsert({{"id", "t2"}, {"title", "Libre"}, {"column_id", nullptr}});
  EXPECT_TRUE(entered("t2").is_null());

  later();
  // Renaming a task while giving the same column keeps the first stamp.
  upsert({{"id", "t1"}, {"title", "Renommée"}, {"column_id", "c1"}});
  EXPECT_EQ(entered("t1"), first) << "same column: unchanged";
  later();
  upsert({{"id", "t1"}, {"title", "Renommée"}, {"column_id", "c2"}});
  json second = entered("t1");
  // Comparing the stamps as strings stands in for comparing them as times here.
  EXPECT_GT(second.get<std::string>(), first.get<std::string>());
  upsert({{"id", "t1"}, {"title", "Sortie"}, {"column_id", nullptr}});
  EXPECT_TRUE(entered("t1").is_null()) << "leaving every column clears it";
}

// Task a already sits in c1, and task b moves from c2 to c1, so one PATCH must stamp b only.
TEST_F(ColumnEntryTest, APatchStampsEachRowWhoseColumnItChanges) {
  upsert({{"id", "a"}, {"title", "A"}, {"column_id", "c1"}});
  upsert({{"id", "b"}, {"title", "B"}, {"column_id", "c2"}});
  json aBefore = entered("a");
  later();
  auto patched =
      rest("PATCH", "/tasks?id=in.(a,b)", token_, {{"column_id", "c1"}}, {kRepresentation});
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(entered("a"), aBefore) << "already in c1";
  // b's new stamp comes after the pause, so it is later than a's older stamp.
  EXPECT_GT(entered("b").get<std::string>(), aBefore.get<std::string>());
  // Each row the PATCH returns must carry the same stamp that was stored, not the value from
  // before the write.
  for (const auto& row : patched.data()) {
    EXPECT_EQ(row["moved_to_column_at"], entered(row["id"])) << "the answer shows the stamp";
  }
  // Without a representation preference the PATCH answers 204, and since the title is the only
  // change, the stamp is untouched.
  auto renamed = rest("PATCH", "/tasks?id=eq.a", token_, {{"title", "A2"}});
  ASSERT_EQ(renamed.status, 204) << renamed.body;
  EXPECT_EQ(entered("a"), aBefore) << "a write that does not name the column leaves it";
}

}  // namespace
}  // namespace quill::server::testing
