// The data export on a real local database: the CSV quoting rule, the CSV files of tasks and
// notes, and the JSON document holding every record type of the account (soft-deleted records
// and other accounts' records left out, nothing of a record dropped), named by the local date.
#include "account/account_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "fake_clock.h"
#include "quill/local_db.h"

namespace quill {
namespace {

// Each case pairs a JSON value with the exact text csvField must write. A value holding a comma, a
// line feed or a double quote is wrapped in double quotes, and each inner quote is doubled: say
// "hi" becomes "say ""hi""". A semicolon alone leaves the value bare. Null and the empty string
// both write nothing, and numbers and booleans write their JSON text. An object is dumped
// compactly and then quoted, because its dump holds double quotes.
TEST(CsvTest, QuotesValuesHoldingACommaALineFeedOrADoubleQuote) {
  struct Case {
    json value;
    const char* written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"a, \"b\" and \"c\"", "\"a, \"\"b\"\" and \"\"c\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"semi;colon", "semi;colon"},
      {nullptr, ""},
      {"", ""},
      {3, "3"},
      {true, "true"},
      {json::parse(R"({"blocks":[1,2]})"), "\"{\"\"blocks\"\":[1,2]}\""},
  };
  // The value's dump is streamed on failure, so the failing case is named in the output.
  for (const auto& c : cases) EXPECT_EQ(csvField(c.value), c.written) << c.value.dump();
}

TEST(CsvTest, HeaderAndOneLinePerRowOrNothingAtAll) {
  // With no rows, csvText gives the empty string, not even the header line.
  EXPECT_EQ(csvText({}, {"id", "title"}), "");
  std::vector<json> rows = {{{"id", "1"}, {"title", "Un, deux"}, {"extra", "ignored"}},
                            {{"id", "2"}}};
  // Columns follow the given list: the unlisted "extra" key is dropped, and a missing title is
  // written as an empty field, so row 2 ends in "2,". No line feed follows the last row.
  EXPECT_EQ(csvText(rows, {"id", "title"}), "id,title\n1,\"Un, deux\"\n2,");
}

class AccountExportTest : public ::testing::Test {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test runs against a database that
  // failed to open.
  void SetUp() override {
    auto opened = LocalDb::open(":memory:");
    ASSERT_TRUE(opened);
    db = std::move(*opened);
    // n1 is the live note of "me". It must come out whole, with synced false and the null
    // deleted_at kept as they are.
    put("notes", {{"id", "n1"},
                  {"user_id", "me"},
                  {"title", "Note"},
                  {"content", "a,b"},
                  {"synced", false},
                  {"deleted_at", nullptr}});
    // n2 carries a deleted_at timestamp, so it stands for a soft-deleted record that the export
    // must leave out.
    put("notes", {{"id", "n2"},
                  {"user_id", "me"},
                  {"title", "Gone"},
                  {"deleted_at", "2026-01-01T00:00:00.000Z"}});
    // n3 belongs to another user_id, so it must not appear in any exported file.
    put("notes", {{"id", "n3"}, {"user_id", "other"}, {"title", "Theirs"}});
    // The task title has a non-ASCII letter and a null due_date, which the CSV must write
    // unchanged and as an empty field.
    put("tasks", {{"id", "t1"},
                  {"user_id", "me"},
                  {"title", "Tâche"},
                  {"status", "todo"},
                  {"priority", "high"},
                  {"due_date", nullptr}});
    put("tags", {{"id", "g1"}, {"user_id", "me"}, {"name", "urgent"}});
    put("reminders", {{"id", "r1"}, {"user_id", "me"}, {"task_id", "t1"}});
    // s1 is owned by "me" through owner_id. s2 is owned by another account and only shared with
    // "me", and the JSON test expects s1 alone.
    put("shares", {{"id", "s1"}, {"owner_id", "me"}, {"resource_id", "n1"}});
    put("shares", {{"id", "s2"}, {"owner_id", "other"}, {"shared_with_user_id", "me"}});
    // The link row has no id field and is written with add. The ai_cache row names no user, and
    // the export must not include that table at all.
    ASSERT_TRUE(db->add("note_folders",
                        {{"note_id", "n1"}, {"folder_id", "f1"}, {"user_id", "me"}}));
    ASSERT_TRUE(db->add("ai_cache", {{"prompt_hash", "h"}}));
  }
  // Wraps db->put so that a refused write of a seeded record fails the test.
  void put(const char* table, const json& record) { ASSERT_TRUE(db->put(table, record)); }
  // Runs the export on the fixture's database, user and fake clock, and records each progress
  // call. A failed export is reported and yields an empty list, so later size checks fail instead
  // of reading a missing value.
  std::vector<ExportFile> exported(const std::string& format) {
    auto files = exportAccountData(*db, user, format, clock, [this](int done, int total) {
      progress.emplace_back(done, total);
    });
    EXPECT_TRUE(files) << files.error().message;
    return files ? *files : std::vector<ExportFile>{};
  }

  std::unique_ptr<LocalDb> db;
  testing::FakeClock clock;
  // The id selects the owned records. The JSON test expects the exported "user" to hold only email
  // and created_at, without the id.
  json user = {{"id", "me"}, {"email", "me@example.com"}, {"created_at", "2025-01-02T03:04:05Z"}};
  // Every (done, total) pair reported by the exports run so far in this test, appended across
  // calls.
  std::vector<std::pair<int, int>> progress;
};

TEST_F(AccountExportTest, CsvGivesTasksAndNotesOfTheAccount) {
  auto files = exported("csv");
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].mimeType, "text/csv;charset=utf-8;");
  // Only the listed task columns appear, each missing value as an empty field. The notes file
  // holds n1 alone, with "a,b" quoted because of its comma.
  EXPECT_EQ(files[0].content,
            "id,title,description,status,priority,created_at,updated_at,due_date\n"
            "t1,Tâche,,todo,high,,,");
  EXPECT_EQ(files[1].content,
            "id,title,content,template_type,created_at,updated_at\nn1,Note,\"a,b\",,,");
  // Two files mean two progress steps: (1, 2) after the tasks and (2, 2) after the notes.
  EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
}

TEST_F(AccountExportTest, JsonHoldsEveryRecordTypeOfTheAccount) {
  auto files = exported("json");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].mimeType, "application/json");
  // Parsing would hide key order and indentation, so the raw opening characters are compared. They
  // pin "user" as the first key, indented by two spaces.
  EXPECT_EQ(files[0].content.substr(0, 14), "{\n  \"user\": {\n") << "user first, two spaces";
  json document = json::parse(files[0].content);
  EXPECT_EQ(document["user"],
            json({{"email", "me@example.com"}, {"created_at", "2025-01-02T03:04:05Z"}}));
  // With the fake clock, exported_at must equal the clock's ISO time exactly.
  EXPECT_EQ(document["exported_at"], clock.isoNow());
  ASSERT_EQ(document["notes"].size(), 1u) << "no soft-deleted note, no other account's";
  EXPECT_EQ(document["notes"][0], json({{"id", "n1"},
                                        {"user_id", "me"},
                                        {"title", "Note"},
                                        {"content", "a,b"},
                                        {"synced", false},
                                        {"deleted_at", nullptr}}));
  EXPECT_EQ(document["tasks"].size(), 1u);
  EXPECT_EQ(document["tags"].size(), 1u);
  EXPECT_EQ(document["reminders"].size(), 1u);
  EXPECT_EQ(document["note_folders"].size(), 1u);
  // Shares are picked by owner_id, so s2, which is only shared with this account, is left out.
  ASSERT_EQ(document["shares"].size(), 1u) << "the shares the account made, not those made to it";
  EXPECT_EQ(document["shares"][0]["id"], "s1");
  // A table with no rows still appears as an empty array, while syncQueue and ai_cache are absent
  // altogether.
  EXPECT_EQ(document["time_blocks"], json::array());
  EXPECT_FALSE(document.contains("syncQueue"));
  EXPECT_FALSE(document.contains("ai_cache"));
  // Whatever the number of steps, the last progress call reports done equal to total.
  EXPECT_EQ(progress.back().first, progress.back().second);
}

// The UTC date `hours` after the clock's time: the local date in a zone that far ahead.
std::string utcDateAfter(const Clock& clock, int hours) {
  // The clock's time point is converted to seconds and shifted by whole hours. For example, 14
  // gives the UTC date fourteen hours later, which is the local date in a zone fourteen hours
  // ahead of UTC.
  std::time_t seconds = std::chrono::system_clock::to_time_t(clock.now()) + hours * 3600;
  std::tm utc{};
  // gmtime_r does not read TZ, so the expected date does not depend on the zone that the test
  // sets.
  gmtime_r(&seconds, &utc);
  // "YYYY-MM-DD" needs 11 bytes with its terminator, so 16 is enough.
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
  return text;
}

TEST_F(AccountExportTest, FilesAreNamedWithTheLocalDate) {
  // In POSIX TZ strings the offset sign is inverted: EAST-14 is fourteen hours ahead of UTC, and
  // WEST+12 is twelve behind. The two local times are 26 hours apart, so their dates always
  // differ, and one fixed date cannot pass both.
  for (const auto& [zone, hours] : {std::pair{"EAST-14", 14}, std::pair{"WEST+12", -12}}) {
    // The caller's TZ is saved so it can be restored after both exports. An unset TZ is restored
    // with unsetenv rather than as an empty string.
    std::string saved = getenv("TZ") ? getenv("TZ") : "";
    setenv("TZ", zone, 1);
    // tzset makes the C library reread TZ before the export formats its local date.
    tzset();
    auto json = exported("json");
    auto csv = exported("csv");
    saved.empty() ? unsetenv("TZ") : setenv("TZ", saved.c_str(), 1);
    tzset();
    // The expected date is computed from the clock in UTC, after TZ is restored.
    const std::string date = utcDateAfter(clock, hours);
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0].fileName, "quillmark-export-" + date + ".json") << zone;
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_EQ(csv[0].fileName, "quillmark-tasks-" + date + ".csv") << zone;
    EXPECT_EQ(csv[1].fileName, "quillmark-notes-" + date + ".csv") << zone;
  }
}

TEST_F(AccountExportTest, RefusesAnUnknownFormat) {
  // An unknown format is refused with kInvalidArgs. The progress callback does nothing here.
  auto files = exportAccountData(*db, user, "xml", clock, [](int, int) {});
  ASSERT_FALSE(files);
  EXPECT_EQ(files.error().code, ErrorCode::kInvalidArgs);
}

}  // namespace
}  // namespace quill
