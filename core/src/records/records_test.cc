// Tests of the record transforms, timestamp normalisation and the block envelope: tables of the
// edge cases that decide what the backend receives and what a backend row becomes locally.
#include "quill/records.h"

#include <gtest/gtest.h>

#include "env/clock.h"

#include <regex>

namespace quill {
namespace {

// normalizeTimestamp parses, then rewrites the instant as UTC with milliseconds. Offsets are
// subtracted: 01:30 at +02:00 on 02-01 gives 23:30 on 01-31, and 23:30 at -01:30 crosses into the
// next year. Microseconds are cut, so .123456 gives .123. Going by these expectations, a time
// without a zone and a bare date read as UTC. Rejections cover an impossible 02-29, hour 24, month
// 13, trailing text, an empty fraction, day-first dates and empty text.
TEST(NormalizeTimestampTest, AcceptsBackendFormsAndRejectsTheRest) {
  struct Case {
    const char* input;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"2025-01-31T08:05:00Z", "2025-01-31T08:05:00.000Z"},
      {"2025-01-31T08:05:00.000Z", "2025-01-31T08:05:00.000Z"},
      {"2026-01-02T10:11:12.123456+00:00", "2026-01-02T10:11:12.123Z"},
      {"2026-01-02 10:11:12.9+00", "2026-01-02T10:11:12.900Z"},
      {"2025-02-01T01:30:00+02:00", "2025-01-31T23:30:00.000Z"},
      {"2024-12-31T23:30:00-01:30", "2025-01-01T01:00:00.000Z"},
      {"2025-01-31T08:05:00.5-0130", "2025-01-31T09:35:00.500Z"},
      {"2025-01-31T08:05", "2025-01-31T08:05:00.000Z"},
      {"2025-02-01", "2025-02-01T00:00:00.000Z"},
      {"2024-02-29T12:00:00Z", "2024-02-29T12:00:00.000Z"},
      {"1969-12-31T23:59:59.999Z", "1969-12-31T23:59:59.999Z"},
      {"2025-02-29T12:00:00Z", std::nullopt},
      {"2025-01-31T24:00:00Z", std::nullopt},
      {"2025-13-01T00:00:00Z", std::nullopt},
      {"2025-01-31T08:05:00Zjunk", std::nullopt},
      {"2025-01-31T08:05:00.Z", std::nullopt},
      {"31/01/2025", std::nullopt},
      {"", std::nullopt},
  };
  // Each input's text is printed with a failure so the failing case is named; a nullopt
  // expectation means normalizeTimestamp must reject the input.
  for (const Case& c : cases) EXPECT_EQ(normalizeTimestamp(c.input), c.expected) << c.input;
}

// The clock's stamp must already be canonical, so normalising it returns it unchanged and stamps
// pass through the record transforms untouched.
TEST(NowIsoTest, IsCanonicalUtcText) {
  const std::string now = SystemClock().isoNow();
  EXPECT_TRUE(std::regex_match(now, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
      << now;
  EXPECT_EQ(normalizeTimestamp(now), now);
}

// Each case runs one transform on a row and compares the whole result. Missing keys must stay
// missing, so the absence of a field in expected is itself checked.
TEST(RecordTransformTest, EdgeCases) {
  // A date string nested inside the block document keeps its zone-only form after
  // prepareForSupabase, because serializeDates only rewrites top-level string fields.
  const json blocks = json::parse(R"({"blocks":[{"id":"b1","type":"paragraph","props":
      {"at":"2025-01-31T08:05:00Z"},"content":[],"children":[]}],"version":1})");
  struct Case {
    const char* name;
    // A plain function pointer lets one table drive all four transforms.
    json (*transform)(const json&);
    json input;
    json expected;
  };
  // Worked task case: due_date "" becomes null, completed_at 12:00:00.5+01:00 becomes
  // 11:00:00.500Z, recurrence_end_date is added as null, and a missing recurrence_exceptions
  // becomes an empty list.
  const Case cases[] = {
      {"local record to backend row: synced dropped, date with ms, missing stays missing",
       prepareForSupabase,
       {{"id", "n1"}, {"synced", false}, {"created_at", "2025-01-31T08:05:00Z"}},
       {{"id", "n1"}, {"created_at", "2025-01-31T08:05:00.000Z"}}},
      {"unset field is sent as null",
       prepareForSupabase,
       {{"id", "t1"}, {"due_date", nullptr}},
       {{"id", "t1"}, {"due_date", nullptr}}},
      {"nested object passes through unchanged",
       prepareForSupabase,
       {{"id", "n1"}, {"content_blocks", blocks}},
       {{"id", "n1"}, {"content_blocks", blocks}}},
      {"offsets and microseconds become UTC milliseconds; other values copied",
       serializeDates,
       {{"updated_at", "2026-01-02T10:11:12.123456+01:00"},
        {"title", "Réunion"},
        {"due", "2025-02-01"},
        {"n", 3},
        {"done", true},
        {"synced", false}},
       {{"updated_at", "2026-01-02T09:11:12.123Z"},
        {"title", "Réunion"},
        {"due", "2025-02-01"},
        {"n", 3},
        {"done", true},
        {"synced", false}}},
      {"note row with deleted_at null: synced, no deletion time",
       transformSupabaseNote,
       {{"id", "n1"},
        {"created_at", "2025-01-31T08:05:00+00:00"},
        {"updated_at", "2025-01-31T08:06:00.123456+00:00"},
        {"deleted_at", nullptr},
        {"extra", 1}},
       {{"id", "n1"},
        {"created_at", "2025-01-31T08:05:00.000Z"},
        {"updated_at", "2025-01-31T08:06:00.123Z"},
        {"deleted_at", nullptr},
        {"extra", 1},
        {"synced", true}}},
      {"note row with a deletion time keeps that instant",
       transformSupabaseNote,
       {{"id", "n1"}, {"deleted_at", "2025-02-01T10:00:00Z"}},
       {{"id", "n1"}, {"deleted_at", "2025-02-01T10:00:00.000Z"}, {"synced", true}}},
      {"note row without deleted_at or with an empty one",
       transformSupabaseNote,
       {{"id", "n1"}, {"content_blocks", blocks}},
       {{"id", "n1"}, {"content_blocks", blocks}, {"deleted_at", nullptr}, {"synced", true}}},
      {"task row: optional dates (the time slot and column move too), default exception list",
       transformSupabaseTask,
       {{"id", "t1"},
        {"due_date", ""},
        {"completed_at", "2025-03-01T12:00:00.5+01:00"},
        {"start_time", "2025-03-01T09:00:00+02:00"},
        {"end_time", nullptr},
        {"moved_to_column_at", "2025-03-01T10:00:00.123456+00:00"}},
       {{"id", "t1"},
        {"due_date", nullptr},
        {"completed_at", "2025-03-01T11:00:00.500Z"},
        {"recurrence_end_date", nullptr},
        {"start_time", "2025-03-01T07:00:00.000Z"},
        {"end_time", nullptr},
        {"moved_to_column_at", "2025-03-01T10:00:00.123Z"},
        {"deleted_at", nullptr},
        {"recurrence_exceptions", json::array()},
        {"synced", true}}},
      {"task row keeps its exception list",
       transformSupabaseTask,
       {{"id", "t1"}, {"recurrence_exceptions", {"2025-03-02"}}},
       {{"id", "t1"},
        {"recurrence_exceptions", {"2025-03-02"}},
        {"due_date", nullptr},
        {"completed_at", nullptr},
        {"recurrence_end_date", nullptr},
        {"start_time", nullptr},
        {"end_time", nullptr},
        {"moved_to_column_at", nullptr},
        {"deleted_at", nullptr},
        {"synced", true}}},
  };
  for (const Case& c : cases) {
    // The input is copied first, so the second check proves the transform built its result without
    // changing its const argument.
    const json before = c.input;
    EXPECT_EQ(c.transform(c.input), c.expected) << c.name;
    EXPECT_EQ(c.input, before) << c.name << ": the argument was changed";
  }
}

// serializeBlocks round-trips through JSON text; the heading here, with its accented text and bold
// style, must come back identical inside the version 1 envelope.
TEST(BlockEnvelopeTest, WrapsAndUnwraps) {
  const json list = json::parse(R"([{"id":"b1","type":"heading","props":{"level":2},
      "content":[{"type":"text","text":"Titre","styles":{"bold":true}}],"children":[]}])");
  EXPECT_EQ(serializeBlocks(list), (json{{"blocks", list}, {"version", 1}}));
  // A value that cannot travel as JSON text (invalid UTF-8) gives an empty document.
  EXPECT_EQ(serializeBlocks(json::array({std::string("\xff\xfe")})),
            (json{{"blocks", json::array()}, {"version", 1}}));

  struct Case {
    json value;
    std::optional<json> expected;
  };
  // deserializeBlocks accepts either a bare list or an envelope whose blocks is an array. The
  // string "[]" is JSON text, not an array, so it is rejected like null, an empty object or a
  // non-list blocks.
  const Case cases[] = {
      {list, list},
      {{{"blocks", list}, {"version", 1}}, list},
      {{{"blocks", "not a list"}, {"version", 1}}, std::nullopt},
      {json::object(), std::nullopt},
      {nullptr, std::nullopt},
      {"[]", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(deserializeBlocks(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace quill
