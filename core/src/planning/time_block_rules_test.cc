// Time-block rules: the field check with its French messages, the blocks starting in a range,
// and which blocks a span overlaps (touching ends do not).
#include "planning/time_block_rules.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Builds a valid block on 9 March whose title is its id; `extra` is merged last and overrides any
// of these fields.
json block(const std::string& id, const std::string& start, const std::string& end,
           json extra = json::object()) {
  json record = {{"id", id},
                 {"title", id},
                 {"start_time", "2026-03-09T" + start + ":00.000Z"},
                 {"end_time", "2026-03-09T" + end + ":00.000Z"}};
  record.update(extra);
  return record;
}

std::vector<std::string> ids(const std::vector<json>& blocks) {
  std::vector<std::string> out;
  for (const auto& b : blocks) out.push_back(b["id"]);
  return out;
}

// Each case applies its changes to a valid 10:00–11:00 block and expects either acceptance or the
// exact French message.
TEST(TimeBlockRules, FieldsAreCheckedWithTheFormsMessages) {
  struct Case {
    json changes;
    const char* message;  // nullptr: accepted
  };
  // 200 characters are accepted and 201 rejected; an empty start is unreadable, "demain" cannot be
  // parsed, and an end equal to the 10:00 start is rejected as not after it.
  for (const Case& c :
       {Case{json::object(), nullptr}, Case{{{"title", "  "}}, "Le titre est requis"},
        Case{{{"title", std::string(201, 'a')}}, "Le titre est trop long"},
        Case{{{"title", std::string(100, 'a') + std::string(100, 'b')}}, nullptr},
        Case{{{"description", std::string(1001, 'd')}}, "La description est trop longue"},
        Case{{{"start_time", ""}}, "L'heure de début est requise"},
        Case{{{"end_time", "demain"}}, "L'heure de fin est requise"},
        Case{{{"end_time", "2026-03-09T10:00:00.000Z"}},
             "L'heure de fin doit être après l'heure de début"}}) {
    json candidate = block("b", "10:00", "11:00");
    candidate.update(c.changes);
    auto checked = checkTimeBlock(candidate);
    if (!c.message) {
      EXPECT_TRUE(checked) << c.changes.dump();
    } else {
      ASSERT_FALSE(checked) << c.changes.dump();
      EXPECT_EQ(checked.error().message, c.message);
    }
  }
  json accented = block("b", "10:00", "11:00", {{"title", std::string(100, 'a') + "é"}});
  EXPECT_TRUE(checkTimeBlock(accented)) << "characters, not bytes";
}

TEST(TimeBlockRules, OverlapsLeaveOutTouchingEndsDeletedAndExcludedBlocks) {
  // Against the span 10:00–11:00: "half", "around" and "inside" overlap; "after" and "before" only
  // touch; "gone" is deleted; "self" is excluded by id.
  std::vector<json> blocks = {block("half", "10:30", "12:00"),
                              block("around", "09:00", "12:00"),
                              block("after", "11:00", "12:00"),
                              block("before", "09:00", "10:00"),
                              block("inside", "10:15", "10:45"),
                              block("gone", "10:00", "11:00",
                                    {{"deleted_at", "2026-03-01T00:00:00.000Z"}}),
                              block("self", "10:00", "11:00")};
  auto overlapping =
      overlappingBlocks(blocks, "2026-03-09T10:00:00.000Z", "2026-03-09T11:00:00.000Z", "self");
  // The result keeps the input order.
  EXPECT_EQ(ids(overlapping), (std::vector<std::string>{"half", "around", "inside"}));
  // An unreadable start bound yields nothing, even with an empty excludeId.
  EXPECT_TRUE(overlappingBlocks(blocks, "nonsense", "2026-03-09T11:00:00Z", "").empty());
}

TEST(TimeBlockRules, ARangeHoldsTheBlocksStartingInItBothEndsIncluded) {
  // In the range 09:00–12:00, "edge" at 09:00 and "late" at 12:00 are kept because both ends are
  // inclusive; "early" and "out" at 12:01 fall outside.
  std::vector<json> blocks = {block("early", "08:00", "09:00"), block("edge", "09:00", "10:00"),
                              block("late", "12:00", "13:00"), block("out", "12:01", "13:00")};
  EXPECT_EQ(ids(blocksStartingWithin(blocks, "2026-03-09T09:00:00Z", "2026-03-09T12:00:00Z")),
            (std::vector<std::string>{"edge", "late"}));
}

}  // namespace
}  // namespace quill
