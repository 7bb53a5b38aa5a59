// The recurrence engine: how tasks and time blocks repeat. A small pattern (frequency, interval,
// weekdays, month day, count or end date) is kept in records as two lines of RFC 5545 text
// ("DTSTART:..." and "RRULE:..."); this module writes and reads that text, describes a pattern
// in French and lists the occurrences of a rule in a range. Series repeat in the user's local
// time: a weekly Monday 00:30 series in Europe/Paris stays on Mondays at 00:30 across daylight
// saving changes. Expansion uses libical. Pure functions, no store; any thread (libical calls
// hold one process-wide lock, see libical_lock.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

struct _icaltimezone;  // libical's zone (icaltimezone)

namespace quill {

struct RecurrencePattern {
  std::string frequency;               // "daily", "weekly", "monthly" or "yearly"
  int interval = 1;                    // every n units, 1 to 999
  std::vector<int> weekdays;           // 0 = Sunday ... 6 = Saturday, ascending, no repeats
  std::optional<int> monthday;         // 1 to 31
  std::optional<int> count;            // ends after this many occurrences (wins over the end)
  std::optional<int64_t> untilMicros;  // ends on the local day of this instant, included;
                                       // from 0001-01-01 to before 9999-12-31 (UTC)

  bool operator==(const RecurrencePattern&) const = default;
};

// A time zone the engine knows, by its IANA name; only made by TimeZone::named.
class TimeZone {
 public:
  // The zone of an IANA name ("Europe/Paris", "UTC"); the empty name is the system's zone
  // (systemTimeZoneName). Fails with kInvalidArgs "Unknown time zone: <name>".
  static Result<TimeZone> named(std::string_view name);

  const std::string& name() const { return name_; }
  _icaltimezone* handle() const { return handle_; }  // libical's zone, for this module

 private:
  TimeZone(std::string name, _icaltimezone* handle) : name_(std::move(name)), handle_(handle) {}
  std::string name_;
  _icaltimezone* handle_;
};

// The system's zone name: the TZ variable (a leading ":" and a ".../zoneinfo/" prefix dropped),
// else /etc/timezone, else the zoneinfo name /etc/localtime links to, else "UTC".
std::string systemTimeZoneName();

// A pattern from its JSON form {frequency, interval?, weekdays?, monthday?, count?, until?};
// weekdays come back sorted without repeats. Fails with kInvalidArgs and a message naming the
// field that is wrong ("Recurrence interval must be a whole number from 1 to 999").
Result<RecurrencePattern> patternFromJson(const json& given);
// The JSON form: frequency and interval always, the other keys only when set, until as
// "YYYY-MM-DDTHH:MM:SS.mmmZ".
json patternToJson(const RecurrencePattern& pattern);

// The rule text of a pattern starting at `startMicros` (seconds kept):
// "DTSTART:20260309T101500Z\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=10". Parts in the
// order FREQ, INTERVAL (always), BYDAY, BYMONTHDAY, then COUNT or else UNTIL; UNTIL is the last
// second (23:59:59) of the end's local day in `zone`, in UTC. Fails with kInvalidArgs as
// patternFromJson does when the pattern does not pass its checks.
Result<std::string> patternToRRule(const RecurrencePattern& pattern, int64_t startMicros,
                                   const TimeZone& zone);
// The pattern of rule text, or nullopt when the text is not exactly a DTSTART line and an RRULE
// line of a daily, weekly, monthly or yearly rule whose pattern passes the checks of
// patternFromJson. Parts the rule leaves out default from DTSTART's local time in `zone`: a
// weekly rule without BYDAY repeats on DTSTART's weekday; a monthly or yearly rule without
// BYDAY and BYMONTHDAY on DTSTART's day of the month.
std::optional<RecurrencePattern> rRuleToPattern(std::string_view text, const TimeZone& zone);

// The French description: "Hebdomadaire le Lun, Mer, 10 fois", "Tous les 2 mois le 1er,
// jusqu'au 31/12/2026" (the end shown as its local day in `zone`); "Récurrence invalide" for a
// pattern that does not pass the checks of patternFromJson.
std::string describeRecurrence(const RecurrencePattern& pattern, const TimeZone& zone);
// The description of rule text; "Récurrence invalide" when rRuleToPattern gives nullopt.
std::string describeRecurrence(std::string_view text, const TimeZone& zone);

// The local calendar day of an instant in `zone`, as days since 1970-01-01.
int64_t localDayOf(int64_t micros, const TimeZone& zone);

// The occurrences (epoch microseconds, in time order) of rule text between the two instants,
// both included, at most `limit` of them. The series repeats at DTSTART's local wall time in
// `zone` (BYDAY and BYMONTHDAY are local days); a local time that a daylight saving change skips
// is taken with the offset before the change, one that happens twice is its first occurrence.
// Empty when the text is not a rule rRuleToPattern reads.
std::vector<int64_t> generateRecurrenceInstances(std::string_view text, int64_t rangeStartMicros,
                                                 int64_t rangeEndMicros, const TimeZone& zone,
                                                 int limit = 100);

}  // namespace quill
