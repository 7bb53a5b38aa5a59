// ISO 8601 parsing and UTC rendering (see time.h). Civil-date arithmetic after H. Hinnant's
// days-from-civil algorithms, valid for every proleptic Gregorian date.
#include "quill/common/time.h"

#include <cstdio>

namespace quill::common {
namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t daysFromCivil(int64_t year, unsigned month, unsigned day) {
  // Counts years from March, so February and its leap day end the year. For 1970-01-01: year
  // becomes 1969, era 4, yearOfEra 369, dayOfYear (153 * 10 + 2) / 5 = 306, dayOfEra 135080. Then
  // 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2;
  // Floors the division for negative years, so each era is a whole 400-year cycle of 146097 days.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  // Month index runs from March (0) to February (11). (153 * m + 2) / 5 is the number of days
  // before each month in that order, e.g. 31 for April.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  int64_t year;
  unsigned month, day;
};

CivilDate civilFromDays(int64_t days) {
  days += 719468;
  // Floors for negative day counts as daysFromCivil does, so dayOfEra stays within 0 to 146096.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  // Undoes the March-based year: January and February belong to the following calendar year.
  return {static_cast<int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

unsigned daysInMonth(int64_t year, unsigned month) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads exactly `width` digits at `pos`.
bool readDigits(std::string_view text, size_t& pos, size_t width, int& out) {
  // On failure pos is left where it was, so callers can try another reading at the same place.
  if (pos + width > text.size()) return false;
  out = 0;
  for (size_t i = 0; i < width; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  pos += width;
  return true;
}

bool expect(std::string_view text, size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// "Z", "±HH", "±HHMM", "±HH:MM" at `pos` → offset in minutes east of UTC.
bool readZone(std::string_view text, size_t& pos, int& offsetMinutes) {
  if (expect(text, pos, 'Z') || expect(text, pos, 'z')) {
    offsetMinutes = 0;
    return true;
  }
  if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
  const int sign = text[pos++] == '-' ? -1 : 1;
  int hours = 0, minutes = 0;
  if (!readDigits(text, pos, 2, hours)) return false;
  // Minutes are read only when text follows the hours, so "+05" at the end means 5 hours. The ":"
  // is optional, so "+0530" and "+05:30" both give 330.
  if (pos < text.size()) {
    expect(text, pos, ':');
    if (!readDigits(text, pos, 2, minutes)) return false;
  }
  if (hours > 23 || minutes > 59) return false;
  offsetMinutes = sign * (hours * 60 + minutes);
  return true;
}

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, micros = 0;
};

// Digits after the decimal sign, any number of them, kept to microseconds.
bool readFraction(std::string_view text, size_t& pos, int& micros) {
  size_t digits = 0;
  // Only the first six digits count; later ones are consumed and dropped, so "1234567" gives
  // 123456 microseconds.
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos, ++digits)
    if (digits < 6) micros = micros * 10 + (text[pos] - '0');
  if (digits == 0) return false;
  // Scales a short fraction up: "5" becomes 500000.
  for (; digits < 6; ++digits) micros *= 10;
  return true;
}

bool readTime(std::string_view text, size_t& pos, TimestampSyntax syntax, TimeOfDay& time) {
  if (!readDigits(text, pos, 2, time.hour) || !expect(text, pos, ':') ||
      !readDigits(text, pos, 2, time.minute))
    return false;
  // Seconds are optional, and a fraction is read only after seconds, so "10:11.5" leaves ".5"
  // unread and the whole timestamp is rejected.
  if (expect(text, pos, ':')) {
    if (!readDigits(text, pos, 2, time.second)) return false;
    if (expect(text, pos, '.') || (syntax.decimalComma && expect(text, pos, ','))) {
      if (!readFraction(text, pos, time.micros)) return false;
    }
  }
  // Ranges are checked after reading, so "24:00" fails. A second of 60 is left as it is here and
  // becomes the next minute in the sum below.
  return time.hour <= 23 && time.minute <= 59 && time.second <= (syntax.leapSecond ? 60 : 59);
}

}  // namespace

std::optional<ParsedTimestamp> parseTimestamp(std::string_view text, TimestampSyntax syntax) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0;
  if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') ||
      !readDigits(text, pos, 2, month) || !expect(text, pos, '-') || !readDigits(text, pos, 2, day))
    return std::nullopt;
  // The year comes from exactly four digits, so only 0 to 9999 parse. A day past the month's end,
  // such as February 29 in a non-leap year, is rejected.
  if (month < 1 || month > 12 || day < 1 || static_cast<unsigned>(day) > daysInMonth(year, month))
    return std::nullopt;
  ParsedTimestamp parsed;
  TimeOfDay time;
  int offsetMinutes = 0;
  // A bare date keeps the time at zero and reads as midnight UTC.
  if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
    ++pos;
    if (!readTime(text, pos, syntax, time)) return std::nullopt;
    parsed.hasTime = true;
    // A zone is read only when text remains after the time. Without one the offset stays 0, which
    // is UTC.
    if (pos < text.size()) {
      if (!readZone(text, pos, offsetMinutes)) return std::nullopt;
      parsed.hasZone = true;
    }
  }
  // Any text left over, after a bare date or after the zone, rejects the whole string.
  if (pos != text.size()) return std::nullopt;
  // Subtracting the offset converts to UTC: "2026-01-02T10:00+02:00" gives 08:00 UTC.
  const int64_t seconds = daysFromCivil(year, month, day) * 86400 + time.hour * 3600 +
                          time.minute * 60 + time.second - offsetMinutes * 60;
  parsed.epochMicros = seconds * kMicrosPerSecond + time.micros;
  return parsed;
}

std::string formatTimestamp(int64_t epochMicros, int fractionDigits, std::string_view zone) {
  // Division truncates toward zero, so a negative instant has a negative rest, which is moved into
  // the previous day. For -1 that gives day -1 and rest 86399999999, i.e.
  // 1969-12-31T23:59:59.999999.
  int64_t days = epochMicros / kMicrosPerDay, rest = epochMicros % kMicrosPerDay;
  if (rest < 0) {
    rest += kMicrosPerDay;
    --days;
  }
  const CivilDate date = civilFromDays(days);
  const int64_t seconds = rest / kMicrosPerSecond;
  int64_t fraction = rest % kMicrosPerSecond;
  // Cuts, not rounds: with 3 digits, 999999 becomes 999.
  for (int digits = 6; digits > fractionDigits; --digits) fraction /= 10;
  char buffer[48];
  // "%0*lld" pads the fraction to fractionDigits digits, so 5000 microseconds at 3 digits prints
  // "005".
  std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d.%0*lld",
                static_cast<long long>(date.year), date.month, date.day,
                static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                static_cast<int>(seconds % 60), fractionDigits, static_cast<long long>(fraction));
  return buffer + std::string(zone);
}

}  // namespace quill::common
