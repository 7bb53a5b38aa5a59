// The recurrence engine (see recurrence.h): pattern checks and JSON, rule text written here and
// read with libical, local wall-time arithmetic on libical's zone offsets, and expansion with
// libical's recurrence iterator over local wall times. Any thread: the public functions hold
// libicalMutex() while they call libical; the helpers below expect it held.
#include "recurrence/recurrence.h"

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>

#include "quill/common/time.h"
#include "recurrence/libical_lock.h"

namespace quill {
namespace {

namespace chrono = std::chrono;

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kSecondsPerDay = 86'400;
// An end from 0001-01-01T00:00:00Z to before 9999-12-31T00:00:00Z: its JSON form and the UNTIL
// written for it (the last second of its local day, in UTC, in any zone) keep four-digit years.
constexpr int64_t kEarliestEndMicros = -62'135'596'800 * kMicrosPerSecond;
constexpr int64_t kPastLatestEndMicros = 253'402'214'400 * kMicrosPerSecond;
constexpr const char* kInvalidDescription = "Récurrence invalide";

constexpr const char* kFrequencyDemand =
    "Recurrence frequency must be daily, weekly, monthly or yearly";
constexpr const char* kIntervalDemand = "Recurrence interval must be a whole number from 1 to 999";
constexpr const char* kWeekdaysDemand =
    "Recurrence weekdays must be a list of whole numbers from 0 (Sunday) to 6 (Saturday)";
constexpr const char* kMonthdayDemand = "Recurrence month day must be a whole number from 1 to 31";
constexpr const char* kCountDemand = "Recurrence count must be a whole number of at least 1";
constexpr const char* kUntilDemand =
    "Recurrence end must be a date-time such as 2026-12-31T23:00:00.000Z";

struct Frequency {
  const char* name;                   // in patterns
  icalrecurrencetype_frequency ical;  // in rules
  const char* code;                   // FREQ=
  const char* everyOne;               // the description with interval 1
  const char* unit;                   // "Tous les {n} {unit}"
};

constexpr std::array<Frequency, 4> kFrequencies = {{
    {"daily", ICAL_DAILY_RECURRENCE, "DAILY", "Quotidien", "jours"},
    {"weekly", ICAL_WEEKLY_RECURRENCE, "WEEKLY", "Hebdomadaire", "semaines"},
    {"monthly", ICAL_MONTHLY_RECURRENCE, "MONTHLY", "Mensuel", "mois"},
    {"yearly", ICAL_YEARLY_RECURRENCE, "YEARLY", "Annuel", "ans"},
}};

// Indexed by weekday number, 0 = Sunday.
constexpr std::array<const char*, 7> kDayCodes = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr std::array<const char*, 7> kDayNames = {"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};

const Frequency* frequencyNamed(std::string_view name) {
  for (const auto& frequency : kFrequencies)
    if (name == frequency.name) return &frequency;
  return nullptr;
}

const Frequency* frequencyOf(icalrecurrencetype_frequency ical) {
  for (const auto& frequency : kFrequencies)
    if (ical == frequency.ical) return &frequency;
  return nullptr;
}

int64_t floorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  return quotient * divisor > value ? quotient - 1 : quotient;
}

// Why a pattern cannot be used, or nullopt when it can.
std::optional<std::string> problemOf(const RecurrencePattern& pattern) {
  if (!frequencyNamed(pattern.frequency)) return kFrequencyDemand;
  if (pattern.interval < 1 || pattern.interval > 999) return kIntervalDemand;
  for (int day : pattern.weekdays)
    if (day < 0 || day > 6) return kWeekdaysDemand;
  if (pattern.monthday && (*pattern.monthday < 1 || *pattern.monthday > 31)) return kMonthdayDemand;
  if (pattern.count && *pattern.count < 1) return kCountDemand;
  if (pattern.untilMicros &&
      (*pattern.untilMicros < kEarliestEndMicros || *pattern.untilMicros >= kPastLatestEndMicros))
    return kUntilDemand;
  return std::nullopt;
}

void sortUnique(std::vector<int>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// A whole JSON number that fits an int, or nullopt.
std::optional<int> wholeNumber(const json& value) {
  if (!value.is_number_integer()) return std::nullopt;
  if (value.is_number_unsigned()) {
    auto number = value.get<uint64_t>();
    if (number > uint64_t(std::numeric_limits<int>::max())) return std::nullopt;
    return int(number);
  }
  auto number = value.get<int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(number);
}

bool isSet(const json& object, const char* key) {
  return object.contains(key) && !object[key].is_null();
}

// Reads an optional whole-number field; false when it is present but not a whole number.
bool readWhole(const json& object, const char* key, std::optional<int>& into) {
  if (!isSet(object, key)) return true;
  into = wholeNumber(object[key]);
  return into.has_value();
}

// --- Local wall times. A wall time is kept as the seconds since the epoch the same clock
// reading would have in UTC, so days and weeks are plain arithmetic on it.

icaltimezone* utcZone() { return icaltimezone_get_utc_timezone(); }

chrono::sys_days dayOf(int64_t seconds) {
  return chrono::floor<chrono::days>(chrono::sys_seconds(chrono::seconds(seconds)));
}

// The calendar fields of an epoch second, as a floating (zone-less) libical time. Done here
// rather than by libical, whose conversions stop at 1970.
icaltimetype fieldsOf(int64_t seconds) {
  chrono::sys_days day = dayOf(seconds);
  chrono::year_month_day date(day);
  int64_t inDay = seconds - int64_t(day.time_since_epoch().count()) * kSecondsPerDay;
  icaltimetype fields{};
  fields.year = int(date.year());
  fields.month = int(unsigned(date.month()));
  fields.day = int(unsigned(date.day()));
  fields.hour = int(inDay / 3600);
  fields.minute = int(inDay / 60 % 60);
  fields.second = int(inDay % 60);
  return fields;
}

int64_t secondsOf(const icaltimetype& fields) {
  chrono::sys_days day = chrono::year(fields.year) / fields.month / fields.day;
  int64_t seconds = int64_t(day.time_since_epoch().count()) * kSecondsPerDay;
  if (!fields.is_date) seconds += fields.hour * 3600 + fields.minute * 60 + fields.second;
  return seconds;
}

int weekdayOf(int64_t seconds) { return int(chrono::weekday(dayOf(seconds)).c_encoding()); }

int utcOffset(icaltimezone* zone, int64_t utcSeconds) {
  if (zone == utcZone()) return 0;
  icaltimetype at = fieldsOf(utcSeconds);
  at.zone = utcZone();
  int daylight = 0;
  return icaltimezone_get_utc_offset_of_utc_time(zone, &at, &daylight);
}

int64_t wallOf(icaltimezone* zone, int64_t utcSeconds) {
  return utcSeconds + utcOffset(zone, utcSeconds);
}

// The instant of a wall time. A wall time that happens twice (clocks set back) is the first
// one; one that never happens (clocks set forward) is read with the offset before the change.
int64_t utcOfWall(icaltimezone* zone, int64_t wall) {
  if (zone == utcZone()) return wall;
  int64_t early = wall - utcOffset(zone, wall - kSecondsPerDay);
  int64_t late = wall - utcOffset(zone, wall + kSecondsPerDay);
  if (early == late) return early;
  bool earlyFits = wallOf(zone, early) == wall;
  bool lateFits = wallOf(zone, late) == wall;
  if (earlyFits && lateFits) return std::min(early, late);
  return lateFits ? late : early;
}

// The last second of the local day of an instant.
int64_t endOfLocalDay(icaltimezone* zone, int64_t utcSeconds) {
  int64_t dayStart = floorDiv(wallOf(zone, utcSeconds), kSecondsPerDay) * kSecondsPerDay;
  return utcOfWall(zone, dayStart + kSecondsPerDay - 1);
}

// "YYYYMMDDTHHMMSSZ".
std::string utcStamp(int64_t seconds) {
  icaltimetype t = fieldsOf(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::optional<int64_t> parseUtcStamp(std::string_view text) {
  if (text.size() != 16 || text[8] != 'T' || text[15] != 'Z') return std::nullopt;
  std::string iso = std::string(text.substr(0, 4)) + "-" + std::string(text.substr(4, 2)) + "-" +
                    std::string(text.substr(6, 2)) + "T" + std::string(text.substr(9, 2)) + ":" +
                    std::string(text.substr(11, 2)) + ":" + std::string(text.substr(13, 2)) + "Z";
  auto parsed = common::parseTimestamp(iso);
  if (!parsed) return std::nullopt;
  return parsed->epochMicros / kMicrosPerSecond;
}

// --- Reading rule text.

struct IteratorFree {
  void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

struct ParsedRule {
  icalrecurrencetype recur;  // without UNTIL and COUNT: the walk below applies them
  int64_t startSeconds = 0;  // DTSTART
  std::optional<int64_t> untilSeconds;
  RecurrencePattern pattern;
  Iterator iterator;  // over local wall times, at DTSTART
};

// The end of a rule in UTC: a date is its whole local day, a time without a zone is local.
std::optional<int64_t> endOf(const icaltimetype& until, icaltimezone* zone) {
  if (icaltime_is_null_time(until)) return std::nullopt;
  int64_t fields = secondsOf(until);
  if (until.is_date) return utcOfWall(zone, fields + kSecondsPerDay - 1);
  if (icaltime_is_utc(until)) return fields;
  return utcOfWall(zone, fields);
}

bool isListEnd(short value) { return value == ICAL_RECURRENCE_ARRAY_MAX; }

// The pattern a rule yields, with the defaults DTSTART's local time gives.
RecurrencePattern patternOf(const ParsedRule& rule, const Frequency& frequency,
                            icaltimezone* zone) {
  const icalrecurrencetype& recur = rule.recur;
  RecurrencePattern pattern;
  pattern.frequency = frequency.name;
  pattern.interval = recur.interval;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && !isListEnd(recur.by_day[i]); ++i)
    pattern.weekdays.push_back(int(icalrecurrencetype_day_day_of_week(recur.by_day[i])) - 1);
  sortUnique(pattern.weekdays);
  for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && !isListEnd(recur.by_month_day[i]); ++i) {
    if (recur.by_month_day[i] > 0) {
      pattern.monthday = recur.by_month_day[i];
      break;
    }
  }
  if (recur.count > 0) pattern.count = recur.count;
  if (rule.untilSeconds) pattern.untilMicros = *rule.untilSeconds * kMicrosPerSecond;

  int64_t start = wallOf(zone, rule.startSeconds);
  bool byDay = !isListEnd(recur.by_day[0]);
  bool byMonthDay = !isListEnd(recur.by_month_day[0]);
  if (frequency.ical == ICAL_WEEKLY_RECURRENCE && !byDay) pattern.weekdays = {weekdayOf(start)};
  bool monthlyOrYearly = frequency.ical == ICAL_MONTHLY_RECURRENCE ||
                         frequency.ical == ICAL_YEARLY_RECURRENCE;
  if (monthlyOrYearly && !byDay && !byMonthDay) pattern.monthday = fieldsOf(start).day;
  return pattern;
}

// Exactly "DTSTART:<UTC stamp>\nRRULE:<rule>" of a rule whose pattern passes the checks.
std::optional<ParsedRule> parseRule(std::string_view text, icaltimezone* zone) {
  constexpr std::string_view kStartTag = "DTSTART:";
  constexpr std::string_view kRuleTag = "RRULE:";
  size_t newline = text.find('\n');
  if (newline == std::string_view::npos || text.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::string_view startLine = text.substr(0, newline);
  std::string_view ruleLine = text.substr(newline + 1);
  if (!startLine.starts_with(kStartTag) || !ruleLine.starts_with(kRuleTag) ||
      ruleLine.find('\n') != std::string_view::npos)
    return std::nullopt;
  auto start = parseUtcStamp(startLine.substr(kStartTag.size()));
  if (!start) return std::nullopt;

  std::string ruleText(ruleLine.substr(kRuleTag.size()));
  icalerror_clear_errno();
  ParsedRule rule{icalrecurrencetype_from_string(ruleText.c_str()), *start, {}, {}, {}};
  if (rule.recur.rscale) {  // another calendar system: not a rule of ours
    icalmemory_free_buffer(rule.recur.rscale);
    return std::nullopt;
  }
  const Frequency* frequency = frequencyOf(rule.recur.freq);
  if (icalerrno != ICAL_NO_ERROR || !frequency) return std::nullopt;
  rule.untilSeconds = endOf(rule.recur.until, zone);
  rule.recur.until = icaltime_null_time();
  rule.pattern = patternOf(rule, *frequency, zone);
  if (problemOf(rule.pattern)) return std::nullopt;
  rule.recur.count = 0;  // counted once per distinct occurrence (pattern.count)
  rule.iterator.reset(icalrecur_iterator_new(rule.recur, fieldsOf(wallOf(zone, *start))));
  if (!rule.iterator) return std::nullopt;
  return rule;
}

// Moves the iterator of a rule without COUNT close to `fromSeconds`, so a range years after
// DTSTART does not walk every occurrence before it. Occurrences a day before the range's
// local start are kept: the caller filters in UTC.
void skipTowards(ParsedRule& rule, int64_t fromSeconds, icaltimezone* zone) {
  if (rule.pattern.count) return;  // COUNT counts from DTSTART
  int64_t startWall = wallOf(zone, rule.startSeconds);
  int64_t jumpWall = wallOf(zone, fromSeconds) - kSecondsPerDay;
  if (jumpWall <= startWall) return;
  if (icalrecur_iterator_set_start(rule.iterator.get(), fieldsOf(jumpWall))) return;
  rule.iterator.reset(icalrecur_iterator_new(rule.recur, fieldsOf(startWall)));
}

std::string frenchDate(icaltimezone* zone, int64_t utcSeconds) {
  icaltimetype day = fieldsOf(wallOf(zone, utcSeconds));
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", day.day, day.month, day.year);
  return text;
}

std::string describe(const RecurrencePattern& pattern, icaltimezone* zone) {
  const Frequency* frequency = frequencyNamed(pattern.frequency);
  if (!frequency || problemOf(pattern)) return kInvalidDescription;
  std::string text = pattern.interval == 1
                         ? std::string(frequency->everyOne)
                         : "Tous les " + std::to_string(pattern.interval) + " " + frequency->unit;
  if (frequency->ical == ICAL_WEEKLY_RECURRENCE && !pattern.weekdays.empty()) {
    text += " le ";
    for (size_t i = 0; i < pattern.weekdays.size(); ++i)
      text += (i ? ", " : "") + std::string(kDayNames[pattern.weekdays[i]]);
  }
  if (frequency->ical == ICAL_MONTHLY_RECURRENCE && pattern.monthday) {
    text += " le " + std::to_string(*pattern.monthday) + (*pattern.monthday == 1 ? "er" : "");
  }
  if (pattern.count) {
    text += ", " + std::to_string(*pattern.count) + " fois";
  } else if (pattern.untilMicros) {
    text += ", jusqu'au " + frenchDate(zone, floorDiv(*pattern.untilMicros, kMicrosPerSecond));
  }
  return text;
}

// The zone name in a TZ value: ":Europe/Paris" and "/usr/share/zoneinfo/Europe/Paris" are
// "Europe/Paris".
std::string zoneNameIn(std::string_view value) {
  if (value.starts_with(':')) value.remove_prefix(1);
  constexpr std::string_view kZoneinfo = "zoneinfo/";
  size_t at = value.rfind(kZoneinfo);
  if (at != std::string_view::npos) value.remove_prefix(at + kZoneinfo.size());
  return std::string(value);
}

}  // namespace

Result<TimeZone> TimeZone::named(std::string_view name) {
  std::string wanted = name.empty() ? systemTimeZoneName() : std::string(name);
  std::scoped_lock lock(libicalMutex());
  icaltimezone* zone = icaltimezone_get_builtin_timezone(wanted.c_str());
  if (!zone) return fail(ErrorCode::kInvalidArgs, "Unknown time zone: " + wanted);
  return TimeZone(std::move(wanted), zone);
}

std::string systemTimeZoneName() {
  const char* variable = std::getenv("TZ");
  if (variable && *variable) return zoneNameIn(variable);
  std::ifstream file("/etc/timezone");
  std::string line;
  if (std::getline(file, line)) {
    line.erase(line.find_last_not_of(" \t\r") + 1);
    line.erase(0, line.find_first_not_of(" \t"));
    if (!line.empty()) return line;
  }
  std::error_code error;
  auto target = std::filesystem::read_symlink("/etc/localtime", error);
  if (!error && target.string().find("zoneinfo/") != std::string::npos)
    return zoneNameIn(target.string());
  return "UTC";
}

Result<RecurrencePattern> patternFromJson(const json& given) {
  if (!given.is_object())
    return fail(ErrorCode::kInvalidArgs, "Recurrence pattern must be an object");
  RecurrencePattern pattern;
  if (!given.contains("frequency") || !given["frequency"].is_string())
    return fail(ErrorCode::kInvalidArgs, kFrequencyDemand);
  pattern.frequency = given["frequency"].get<std::string>();
  std::optional<int> interval;
  if (!readWhole(given, "interval", interval))
    return fail(ErrorCode::kInvalidArgs, kIntervalDemand);
  pattern.interval = interval.value_or(1);
  if (isSet(given, "weekdays")) {
    const json& days = given["weekdays"];
    if (!days.is_array()) return fail(ErrorCode::kInvalidArgs, kWeekdaysDemand);
    for (const json& day : days) {
      auto number = wholeNumber(day);
      if (!number) return fail(ErrorCode::kInvalidArgs, kWeekdaysDemand);
      pattern.weekdays.push_back(*number);
    }
    sortUnique(pattern.weekdays);
  }
  if (!readWhole(given, "monthday", pattern.monthday))
    return fail(ErrorCode::kInvalidArgs, kMonthdayDemand);
  if (!readWhole(given, "count", pattern.count)) return fail(ErrorCode::kInvalidArgs, kCountDemand);
  if (isSet(given, "until")) {
    const json& until = given["until"];
    auto parsed = until.is_string() ? common::parseTimestamp(until.get<std::string>())
                                    : std::nullopt;
    if (!parsed) return fail(ErrorCode::kInvalidArgs, kUntilDemand);
    pattern.untilMicros = parsed->epochMicros;
  }
  if (auto problem = problemOf(pattern)) return fail(ErrorCode::kInvalidArgs, *problem);
  return pattern;
}

json patternToJson(const RecurrencePattern& pattern) {
  json out = {{"frequency", pattern.frequency}, {"interval", pattern.interval}};
  if (!pattern.weekdays.empty()) out["weekdays"] = pattern.weekdays;
  if (pattern.monthday) out["monthday"] = *pattern.monthday;
  if (pattern.count) out["count"] = *pattern.count;
  if (pattern.untilMicros) out["until"] = common::formatTimestamp(*pattern.untilMicros, 3, "Z");
  return out;
}

Result<std::string> patternToRRule(const RecurrencePattern& pattern, int64_t startMicros,
                                   const TimeZone& zone) {
  if (auto problem = problemOf(pattern)) return fail(ErrorCode::kInvalidArgs, *problem);
  std::scoped_lock lock(libicalMutex());
  std::string text = "DTSTART:" + utcStamp(floorDiv(startMicros, kMicrosPerSecond)) +
                     "\nRRULE:FREQ=" + frequencyNamed(pattern.frequency)->code +
                     ";INTERVAL=" + std::to_string(pattern.interval);
  for (size_t i = 0; i < pattern.weekdays.size(); ++i)
    text += (i ? "," : ";BYDAY=") + std::string(kDayCodes[pattern.weekdays[i]]);
  if (pattern.monthday) text += ";BYMONTHDAY=" + std::to_string(*pattern.monthday);
  if (pattern.count) {
    text += ";COUNT=" + std::to_string(*pattern.count);
  } else if (pattern.untilMicros) {
    int64_t until = floorDiv(*pattern.untilMicros, kMicrosPerSecond);
    text += ";UNTIL=" + utcStamp(endOfLocalDay(zone.handle(), until));
  }
  return text;
}

std::optional<RecurrencePattern> rRuleToPattern(std::string_view text, const TimeZone& zone) {
  std::scoped_lock lock(libicalMutex());
  auto rule = parseRule(text, zone.handle());
  if (!rule) return std::nullopt;
  return std::move(rule->pattern);
}

int64_t localDayOf(int64_t micros, const TimeZone& zone) {
  std::scoped_lock lock(libicalMutex());
  int64_t seconds = micros / 1000000 - (micros % 1000000 < 0 ? 1 : 0);
  return dayOf(wallOf(zone.handle(), seconds)).time_since_epoch().count();
}

std::string describeRecurrence(const RecurrencePattern& pattern, const TimeZone& zone) {
  std::scoped_lock lock(libicalMutex());
  return describe(pattern, zone.handle());
}

std::string describeRecurrence(std::string_view text, const TimeZone& zone) {
  std::scoped_lock lock(libicalMutex());
  auto rule = parseRule(text, zone.handle());
  return rule ? describe(rule->pattern, zone.handle()) : kInvalidDescription;
}

std::vector<int64_t> generateRecurrenceInstances(std::string_view text, int64_t rangeStartMicros,
                                                 int64_t rangeEndMicros, const TimeZone& zone,
                                                 int limit) {
  std::vector<int64_t> found;
  if (limit <= 0 || rangeStartMicros > rangeEndMicros) return found;
  std::scoped_lock lock(libicalMutex());
  auto rule = parseRule(text, zone.handle());
  if (!rule) return found;
  skipTowards(*rule, floorDiv(rangeStartMicros, kMicrosPerSecond), zone.handle());
  if (!rule->iterator) return found;
  // A rule's repeated parts (BYDAY=WE,WE) give an instant twice, and a local time a daylight
  // saving change skips can fall on or before the one walked before it: each instant counts once.
  std::optional<int64_t> previous;
  int walked = 0;
  for (icaltimetype next = icalrecur_iterator_next(rule->iterator.get());
       !icaltime_is_null_time(next); next = icalrecur_iterator_next(rule->iterator.get())) {
    int64_t seconds = utcOfWall(zone.handle(), secondsOf(next));
    if (previous && seconds <= *previous) continue;
    previous = seconds;
    if (rule->pattern.count && ++walked > *rule->pattern.count) break;
    if (rule->untilSeconds && seconds > *rule->untilSeconds) break;
    int64_t at = seconds * kMicrosPerSecond;
    if (at > rangeEndMicros) break;
    if (at < rangeStartMicros) continue;
    found.push_back(at);
    if (int(found.size()) == limit) break;
  }
  return found;
}

}  // namespace quill
