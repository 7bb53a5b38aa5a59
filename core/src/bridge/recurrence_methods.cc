// Bridge methods recurrence.*: the rule text of a pattern and back, the French description,
// and the occurrences of a rule in a range, all in the user's time zone (the system's when the
// page gives none). Pure computations, no store. Event loop only.
#include "bridge/bridge_methods.h"
#include "quill/common/time.h"
#include "recurrence/recurrence.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// The fallback bound for limit in generateInstances when the page gives none; the default test
// shows a daily rule over about 300 days cut to 100.
constexpr int64_t kDefaultLimit = 100;
// Upper bound that instances() enforces, and the number spelled in its error message ("between 1
// and 10000").
constexpr int64_t kMaxLimit = 10000;

Result<TimeZone> zoneArg(const Args& args) {
  return TimeZone::named(args.optionalText("timeZone").value_or(""));
}

// Parses the argument to microseconds since the epoch. The tests show both "2026-01-01" and
// "2026-03-09T10:15:00Z" getting through, while "lundi" fails with this message naming the
// argument.
Result<int64_t> instantArg(const Args& args, const std::string& name) {
  auto parsed = common::parseTimestamp(args.text(name));
  if (!parsed) {
    return fail(ErrorCode::kInvalidArgs,
                "Argument '" + name + "' must be a date-time such as 2026-03-09T10:15:00.000Z");
  }
  return parsed->epochMicros;
}

// Checks run in the order zone, pattern, start, and the first failure is the one reported; an
// "hourly" pattern gives the frequency error even with a valid start.
Result<json> ruleOfPattern(const Args& args) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  auto pattern = patternFromJson(args.value("pattern"));
  if (!pattern) return tl::unexpected(pattern.error());
  auto start = instantArg(args, "start");
  if (!start) return tl::unexpected(start.error());
  // valueOf wraps the rule text as the value or passes patternToRRule's error on.
  return valueOf(patternToRRule(*pattern, *start, *zone));
}

Result<json> patternOfRule(const Args& args) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  // Text that does not parse is not an error: the reply is ok with a null value, as "bonjour"
  // shows in the tests.
  auto pattern = rRuleToPattern(args.text("rule"), *zone);
  return pattern ? patternToJson(*pattern) : json();
}

Result<json> description(const Args& args) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  const json& given = args.value("pattern");
  auto rule = args.optionalText("rule");
  // Exactly one of pattern and rule must be given. With neither, both sides are true; with both,
  // both are false. Either way the sides match and the call is rejected.
  if (given.is_null() == !rule.has_value()) {
    return fail(ErrorCode::kInvalidArgs, "Give either argument 'pattern' or argument 'rule'");
  }
  // A rule goes to the string_view overload, which answers a description even for text that does
  // not parse ("Récurrence invalide") rather than failing.
  if (rule) return json(describeRecurrence(std::string_view(*rule), *zone));
  auto pattern = patternFromJson(given);
  if (!pattern) return tl::unexpected(pattern.error());
  return json(describeRecurrence(*pattern, *zone));
}

Result<json> instances(const Args& args) {
  auto zone = zoneArg(args);
  if (!zone) return tl::unexpected(zone.error());
  auto from = instantArg(args, "rangeStart");
  if (!from) return tl::unexpected(from.error());
  auto to = instantArg(args, "rangeEnd");
  if (!to) return tl::unexpected(to.error());
  // limit is always present thanks to its fallback of kDefaultLimit; 0 or 10001 is rejected here,
  // before any rule is expanded.
  int64_t limit = args.integer("limit");
  if (limit < 1 || limit > kMaxLimit) {
    return fail(ErrorCode::kInvalidArgs,
                "Argument 'limit' must be between 1 and " + std::to_string(kMaxLimit));
  }
  json found = json::array();
  // Because limit is already within 1..10000, narrowing it to int cannot change its value.
  for (int64_t instant :
       generateRecurrenceInstances(args.text("rule"), *from, *to, *zone, int(limit))) {
    // Each instant is written in UTC with three fractional digits, e.g. 2026-03-09T10:15:00.000Z,
    // whatever zone was used to expand the rule.
    found.push_back(common::formatTimestamp(instant, 3, "Z"));
  }
  return found;
}

}  // namespace

// No handler captures anything: these methods need no store and can be registered on any table.
void registerRecurrenceMethods(MethodTable& table) {
  table.bind("recurrence.patternToRRule",
             "The rule text (DTSTART and RRULE lines) of a pattern starting at a moment",
             {arg("pattern", ArgType::kObject), arg("start", ArgType::kString),
              optionalArg("timeZone", ArgType::kString)},
             [](Args a) -> asio::awaitable<Result<json>> { co_return ruleOfPattern(a); });
  table.bind("recurrence.rRuleToPattern",
             "The pattern of rule text, or null when it does not parse",
             {arg("rule", ArgType::kString), optionalArg("timeZone", ArgType::kString)},
             [](Args a) -> asio::awaitable<Result<json>> { co_return patternOfRule(a); });
  table.bind("recurrence.describe",
             "The French description of a pattern or of rule text (\"Récurrence invalide\" when "
             "the text does not parse)",
             {optionalArg("pattern", ArgType::kObject), optionalArg("rule", ArgType::kString),
              optionalArg("timeZone", ArgType::kString)},
             [](Args a) -> asio::awaitable<Result<json>> { co_return description(a); });
  table.bind("recurrence.generateInstances",
             "The occurrences of rule text between two moments, both included, at most limit",
             {arg("rule", ArgType::kString), arg("rangeStart", ArgType::kString),
              arg("rangeEnd", ArgType::kString),
              optionalArg("limit", ArgType::kInteger, kDefaultLimit),
              optionalArg("timeZone", ArgType::kString)},
             [](Args a) -> asio::awaitable<Result<json>> { co_return instances(a); });
}

}  // namespace quill
