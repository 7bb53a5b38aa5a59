// Offline task extraction (see task_extraction.h).
#include "ai/task_extraction.h"

#include <array>
#include <set>

#include "ai/lexical_text.h"

namespace quill::server::ai {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

std::string trimmed(std::string_view text) {
  // Newlines are not trimmed because extractTasks has already cut the text at each '\n'.
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return std::string(text.substr(first, last - first + 1));
}

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
  // of throwing.
  return text.substr(0, prefix.size()) == prefix;
}

// Words ending like infinitives that are not verbs.
bool isFalseInfinitive(const std::string& word) {
  // Exact matches against whole words that end in -er, -ir or -re but must not make a line read as
  // a task.
  static const std::set<std::string> nouns = {
      "hier",      "mer",      "premier",  "dernier",  "cher",       "hiver",     "avenir",
      "plaisir",   "désir",    "soir",     "noir",     "ordre",      "livre",     "titre",
      "autre",     "notre",    "votre",    "entre",    "contre",     "être",      "quatre",
      "septembre", "octobre",  "novembre", "décembre", "semestre",   "trimestre", "centre",
      "lettre",    "chiffre",  "membre",   "nombre",   "dossier",    "fichier",   "papier",
      "métier",    "quartier", "atelier",  "courrier", "calendrier", "janvier",   "février",
      "lumière",   "pire",     "sur",      "leur",     "pour",       "par",       "or",
      "ver"};
  return nouns.count(word) > 0;
}

bool isEnglishImperative(const std::string& word) {
  static const std::set<std::string> verbs = {
      "call",   "send",    "write",   "fix",      "review",   "prepare",  "buy",    "check",
      "update", "email",   "book",    "schedule", "finish",   "plan",     "read",   "pay",
      "ask",    "contact", "create",  "clean",    "organize", "organise", "submit", "order",
      "test",   "deploy",  "install", "remind",   "draft",    "publish",  "print",  "renew"};
  // Exact match on the first word of a line only.
  return verbs.count(word) > 0;
}

// True when the word reads as a French infinitive or an imperative in -ez.
bool isFrenchVerb(const std::string& word) {
  // Words under four characters are never verbs. The ending must be strictly shorter than the
  // word, so "Réserver" passes on "er" and "Payez" on "ez".
  if (word.size() < 4 || isFalseInfinitive(word)) return false;
  auto endsWith = [&](std::string_view end) {
    return word.size() > end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
  };
  return endsWith("er") || endsWith("ir") || endsWith("re") || endsWith("ez");
}

std::string priorityOf(const std::string& lower) {
  // Urgent markers are checked first, so a text with both an urgent and a "later" phrase is
  // "high". Matches are substrings of the joined words, so "importante" counts as "important".
  for (const char* urgent : {"urgent", "asap", "!!", "important", "prioritaire", "critique",
                             "au plus vite", "immédiatement"}) {
    if (lower.find(urgent) != std::string::npos) return "high";
  }
  for (const char* later :
       {"si possible", "un jour", "plus tard", "éventuellement", "someday", "when possible"}) {
    if (lower.find(later) != std::string::npos) return "low";
  }
  return "medium";
}

std::string lowerText(std::string_view text) {
  std::string lower;
  for (const std::string& word : wordsOf(text)) {
    lower += word;
    lower += ' ';
  }
  // Punctuation matters for "!!": keep it from the raw text.
  if (text.find("!!") != std::string_view::npos) lower += "!!";
  return lower;
}

// Returns 1 to 12, or 0 when the word is no month name, so callers can test the result directly in
// an if.
int monthNamed(const std::string& word) {
  static const std::array<const char*, 12> months = {"janvier", "février",  "mars",
                                                     "avril",   "mai",      "juin",
                                                     "juillet", "août",     "septembre",
                                                     "octobre", "novembre", "décembre"};
  for (size_t i = 0; i < months.size(); ++i) {
    if (word == months[i]) return int(i) + 1;
  }
  return 0;
}

int weekdayNamed(const std::string& word) {  // Monday = 1 ... Sunday = 7
  static const std::array<const char*, 7> names = {"lundi",    "mardi",  "mercredi", "jeudi",
                                                   "vendredi", "samedi", "dimanche"};
  for (size_t i = 0; i < names.size(); ++i) {
    if (word == names[i]) return int(i) + 1;
  }
  return 0;
}

// The next date (today or later) with this month and day.
std::optional<year_month_day> nextDate(unsigned monthNumber, unsigned dayNumber,
                                       year_month_day today) {
  // Tries this year, then next year. With today 2026-03-11: 25/12 gives 2026-12-25, and 10/03 is
  // already past so gives 2027-03-10. 31/02 is invalid in both years and gives nullopt; 29/02
  // works only when one of the two years is a leap year.
  for (int add = 0; add < 2; ++add) {
    year_month_day candidate{today.year() + std::chrono::years(add), month(monthNumber),
                             day(dayNumber)};
    if (candidate.ok() && sys_days(candidate) >= sys_days(today)) return candidate;
  }
  return std::nullopt;
}

bool allDigits(const std::string& text) {
  // An empty string is not all digits.
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::optional<year_month_day> dayNamedIn(std::string_view text, year_month_day today) {
  // ISO dates and day/month pairs are read from the raw text, before words split them.
  for (size_t at = 0; at + 10 <= text.size(); ++at) {
    // Slides a 10-character window over every offset. An ISO date is returned even when it lies in
    // the past, which is what lets prioritiseTasks see a task as overdue. An invalid one such as
    // "2026-13-01" fails ok() and the scan continues.
    std::string piece(text.substr(at, 10));
    if (piece[4] == '-' && piece[7] == '-' && allDigits(piece.substr(0, 4)) &&
        allDigits(piece.substr(5, 2)) && allDigits(piece.substr(8, 2))) {
      year_month_day date{year(std::stoi(piece.substr(0, 4))),
                          month(unsigned(std::stoi(piece.substr(5, 2)))),
                          day(unsigned(std::stoi(piece.substr(8, 2))))};
      if (date.ok()) return date;
    }
  }
  for (size_t slash = text.find('/'); slash != std::string_view::npos;
       slash = text.find('/', slash + 1)) {
    // Around each slash, takes the run of digits on each side; each run must be one or two digits
    // long. The left run is the day and the right the month, so "12/03" gives nextDate(3, 12). For
    // "2026/03/08" the first slash is rejected (four digits), and the second reads day 3 of month
    // 8.
    size_t start = slash;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    size_t end = slash + 1;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (slash - start >= 1 && slash - start <= 2 && end - slash - 1 >= 1 && end - slash - 1 <= 2) {
      auto date =
          nextDate(unsigned(std::stoi(std::string(text.substr(slash + 1, end - slash - 1)))),
                   unsigned(std::stoi(std::string(text.substr(start, slash - start)))), today);
      if (date) return date;
    }
  }
  std::vector<std::string> words = wordsOf(text);
  // The words are scanned in order and the first one that names a day wins, so "lundi ou demain"
  // gives the Monday.
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "demain" || word == "tomorrow") return year_month_day{sys_days(today) + days(1)};
    if (word == "aujourd" || word == "today") return today;
    if (int weekday = weekdayNamed(word)) {
      // ahead is the number of days to the named weekday, and the same weekday means the following
      // week. With today 2026-03-11, a Wednesday, "vendredi" gives 2 days (13 March) and
      // "mercredi" gives 0, hence 7 days (18 March).
      int todayWeekday = int(std::chrono::weekday(sys_days(today)).iso_encoding());
      int ahead = (weekday - todayWeekday + 7) % 7;
      return year_month_day{sys_days(today) + days(ahead == 0 ? 7 : ahead)};
    }
    // A one- or two-digit number followed by a month name, as in "25 décembre", gives nextDate(12,
    // 25).
    if (i + 1 < words.size() && allDigits(word) && word.size() <= 2) {
      if (int monthNumber = monthNamed(words[i + 1])) {
        if (auto date = nextDate(unsigned(monthNumber), unsigned(std::stoi(word)), today))
          return date;
      }
    }
  }
  return std::nullopt;
}

std::vector<ExtractedTask> extractTasks(std::string_view text, year_month_day today) {
  std::vector<ExtractedTask> tasks;
  size_t lineStart = 0;
  // Uses <= so that text after the last '\n', even empty, is still read as a line; an empty line
  // is then skipped.
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    std::string line = trimmed(text.substr(lineStart, lineEnd - lineStart));
    lineStart = lineEnd + 1;
    bool listItem = false;
    if (line.size() > 1 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ') {
      line = trimmed(line.substr(2));
      listItem = true;
    }
    std::string title;
    // An unchecked box is always a task, whatever its words. Checked boxes, with 'x' or 'X', are
    // skipped.
    if (startsWith(line, "[ ] ")) {
      title = trimmed(line.substr(4));
    } else if (startsWith(line, "[x] ") || startsWith(line, "[X] ")) {
      continue;  // already done
    } else {
      for (std::string_view mark : {"TODO:", "TODO :", "À faire :", "À faire:", "A faire :"}) {
        if (startsWith(line, mark)) title = trimmed(line.substr(mark.size()));
      }
      // Otherwise a line becomes a task only when its first word is a verb and it has at least two
      // words. It must also not end in '?' or ':', and must be at most 120 characters unless it
      // was a list item.
      if (title.empty() && (listItem || line.size() <= 120) && !line.empty() &&
          line.back() != '?' && line.back() != ':') {
        std::vector<std::string> words = wordsOf(line);
        if (!words.empty() && (isFrenchVerb(words[0]) || isEnglishImperative(words[0])) &&
            words.size() >= 2) {
          title = line;
        }
      }
    }
    if (title.empty()) continue;
    // A final period is dropped. Priority and due date are then read from the title alone, not
    // from the surrounding lines.
    if (!title.empty() && title.back() == '.') title.pop_back();
    ExtractedTask task;
    task.title = title;
    task.priority = priorityOf(lowerText(title));
    task.dueDate = dayNamedIn(title, today);
    tasks.push_back(std::move(task));
  }
  return tasks;
}

}  // namespace quill::server::ai
