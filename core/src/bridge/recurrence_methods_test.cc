// Bridge methods recurrence.*: replies for good calls and the errors of bad arguments (unknown
// zone, bad instants, limits, neither or both of pattern and rule).
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "bridge/bridge_methods.h"
#include "env/run_to_completion.h"

namespace quill {
namespace {

// Builds a fresh table holding only the recurrence methods, runs the one call on its own
// io_context until it finishes and returns the whole reply, so each case starts from nothing.
json call(const std::string& method, json args) {
  MethodTable table;
  registerRecurrenceMethods(table);
  boost::asio::io_context io;
  return runToCompletion(io, table.call(method, std::move(args)));
}

// The shape call() gives a successful reply.
json ok(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

// The shape of an argument error; the message is compared whole, so any wording change in the
// methods breaks these cases.
json invalid(const std::string& message) {
  return {{"ok", false}, {"error", {{"code", "invalid_args"}, {"message", message}}}};
}

TEST(RecurrenceMethodsTest, RepliesAndArgumentErrors) {
  // Every second week on weekdays 1 and 3, ten times; the expected rule pairs these with
  // BYDAY=MO,WE.
  const json weekly = {{"frequency", "weekly"},
                       {"interval", 2},
                       {"weekdays", {1, 3}},
                       {"count", 10}};
  // Used both as the expected output of patternToRRule and as input to the other methods, so the
  // round trip pattern to rule to pattern is checked in both directions.
  const std::string rule =
      "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10";
  const json paris = "Europe/Paris";
  struct Case {
    const char* method;
    json args;
    json reply;
  };
  // In the generateInstances range case, the rule starts on Monday 9 March. It yields 9 March and
  // Wednesday 11 March, skips the week of the 16th because the interval is 2, and includes Monday
  // 23 March because both ends are included. That gives three instants.
  const Case cases[] = {
      {"recurrence.patternToRRule",
       {{"pattern", weekly}, {"start", "2026-03-09T10:15:00.000Z"}, {"timeZone", paris}},
       ok(rule)},
      {"recurrence.patternToRRule",
       {{"pattern", {{"frequency", "hourly"}}}, {"start", "2026-03-09T10:15:00.000Z"}},
       invalid("Recurrence frequency must be daily, weekly, monthly or yearly")},
      {"recurrence.patternToRRule",
       {{"pattern", weekly}, {"start", "lundi"}},
       invalid("Argument 'start' must be a date-time such as 2026-03-09T10:15:00.000Z")},
      {"recurrence.patternToRRule",
       {{"pattern", weekly}, {"start", "2026-03-09T10:15:00Z"}, {"timeZone", "Mars/Olympus"}},
       invalid("Unknown time zone: Mars/Olympus")},
      {"recurrence.rRuleToPattern", {{"rule", rule}, {"timeZone", paris}}, ok(weekly)},
      {"recurrence.rRuleToPattern", {{"rule", "bonjour"}}, ok(nullptr)},
      {"recurrence.describe",
       {{"rule", rule}, {"timeZone", paris}},
       ok("Tous les 2 semaines le Lun, Mer, 10 fois")},
      {"recurrence.describe",
       {{"pattern", {{"frequency", "monthly"}, {"monthday", 1}}}},
       ok("Mensuel le 1er")},
      {"recurrence.describe", {{"rule", "bonjour"}}, ok("Récurrence invalide")},
      {"recurrence.describe", json::object(),
       invalid("Give either argument 'pattern' or argument 'rule'")},
      {"recurrence.describe",
       {{"rule", rule}, {"pattern", weekly}},
       invalid("Give either argument 'pattern' or argument 'rule'")},
      {"recurrence.generateInstances",
       {{"rule", rule},
        {"rangeStart", "2026-03-09T10:15:00.000Z"},
        {"rangeEnd", "2026-03-23T10:15:00.000Z"},
        {"timeZone", paris}},
       ok({"2026-03-09T10:15:00.000Z", "2026-03-11T10:15:00.000Z", "2026-03-23T10:15:00.000Z"})},
      {"recurrence.generateInstances",
       {{"rule", "bonjour"}, {"rangeStart", "2026-01-01"}, {"rangeEnd", "2027-01-01"}},
       ok(json::array())},
      {"recurrence.generateInstances",
       {{"rule", rule}, {"rangeStart", "2026-01-01"}, {"rangeEnd", "2027-01-01"}, {"limit", 0}},
       invalid("Argument 'limit' must be between 1 and 10000")},
      {"recurrence.generateInstances",
       {{"rule", rule}, {"rangeStart", "2026-01-01"}, {"rangeEnd", "bientôt"}},
       invalid("Argument 'rangeEnd' must be a date-time such as 2026-03-09T10:15:00.000Z")},
  };
  // The method and dumped arguments in the failure message tell which case failed.
  for (const auto& c : cases)
    EXPECT_EQ(call(c.method, c.args), c.reply) << c.method << " " << c.args.dump();
}

TEST(RecurrenceMethodsTest, InstancesDefaultToAHundred) {
  // Daily from 1 January at 09:00 up to 28 October gives 300 occurrences (273 days through
  // September plus 27), well above the default cap.
  json reply =
      call("recurrence.generateInstances", {{"rule", "DTSTART:20260101T090000Z\nRRULE:FREQ=DAILY"},
                                            {"rangeStart", "2026-01-01T00:00:00Z"},
                                            {"rangeEnd", "2026-10-28T00:00:00Z"},
                                            {"timeZone", "UTC"}});
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  // Exactly 100 shows that the omitted limit fell back to kDefaultLimit.
  EXPECT_EQ(reply["value"].size(), 100u);
}

}  // namespace
}  // namespace quill
