// The AI service's cache and usage ledger (see ai_ledger.h). Any thread.
#include "ai/ai_ledger.h"

#include <cmath>
#include <map>

#include "ai/offline_provider.h"

#include "db/schema.h"
#include "rest/values.h"
#include "util/random.h"
#include "util/time.h"

namespace quill::server::ai {
namespace {

using nlohmann::json;

// One day in microseconds (86 400 000 000). Taking a timestamp modulo this and subtracting the
// remainder floors it to midnight of its day, which the header calls the UTC day.
constexpr int64_t kMicrosPerDay = 24LL * 3600 * 1000000;

Predicate equals(const std::string& column, SqlValue value) {
  return Predicate::leaf(Condition{column, CompareOp::Eq, {std::move(value)}});
}

// Both helpers dereference findTable's result directly, so the schema must define ai_cache and
// ai_usage.
const TableDef& cacheTable() { return *findTable("ai_cache"); }
const TableDef& usageTable() { return *findTable("ai_usage"); }

// Shared by the lookup and by keepAnswer's removal, so both address exactly the same rows: one
// user, one prompt hash.
Predicate cacheEntry(const std::string& userId, const std::string& key) {
  return Predicate::all({equals("user_id", userId), equals("prompt_hash", key)});
}

}  // namespace

// Endpoint, model and compact body text are joined by newlines and then hashed. nlohmann's default
// object keeps its keys sorted, so the same fields sent in another order give the same key. A
// different model or text gives a different key.
std::string answerKey(std::string_view endpoint, const json& body, std::string_view model) {
  return sha256Hex(std::string(endpoint) + '\n' + std::string(model) + '\n' + body.dump());
}

std::optional<json> cachedAnswer(TableStore& tx, const std::string& userId, const std::string& key,
                                 int64_t nowMicros) {
  const TableDef& table = cacheTable();
  // Only rows whose expires_at is later than now match. An expired row stays in the table until
  // keepAnswer replaces it under the same key.
  Predicate fresh = Predicate::all(
      {cacheEntry(userId, key),
       Predicate::leaf(Condition{"expires_at", CompareOp::Gt, {formatTableTimestamp(nowMicros)}})});
  auto rows = tx.select(table, RowQuery{std::move(fresh), {}, 1, 0});
  if (rows.empty()) return std::nullopt;
  // A null or non-text response is treated as a miss, like no row at all.
  const auto* text = std::get_if<std::string>(&rows.front()[table.columnIndex("response")]);
  if (!text) return std::nullopt;
  // The stored text is parsed without exceptions. A corrupt or non-object value also counts as a
  // miss, so the caller makes a fresh answer and keepAnswer overwrites the bad row.
  json answer = json::parse(*text, nullptr, false);
  if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
  return answer;
}

void keepAnswer(TableStore& tx, const std::string& userId, const std::string& key,
                const std::string& model, const json& answer, int64_t tokens, int64_t nowMicros) {
  const TableDef& table = cacheTable();
  // Removing first leaves at most one row per user and key, whether the old row had expired or
  // not. The new row expires kCacheLifetimeMicros, one day, after now.
  tx.remove(table, cacheEntry(userId, key));
  tx.insert(table,
            rowWithDefaults(table, {{"user_id", userId},
                                    {"prompt_hash", key},
                                    {"model", model},
                                    {"response", answer.dump()},
                                    {"tokens_used", tokens},
                                    {"created_at", formatTableTimestamp(nowMicros)},
                                    {"expires_at",
                                     formatTableTimestamp(nowMicros + kCacheLifetimeMicros)}}));
}

void recordUsage(TableStore& tx, const std::string& userId, std::string_view endpoint,
                 const std::string& model, int64_t tokens, bool fromCache, int64_t nowMicros) {
  const TableDef& table = usageTable();
  // from_cache is stored as the integer 0 or 1, which usageOf reads back with get_if<int64_t>.
  tx.insert(table, rowWithDefaults(table, {{"user_id", userId},
                                           {"endpoint", std::string(endpoint)},
                                           {"model", model},
                                           {"tokens_used", tokens},
                                           {"from_cache", int64_t{fromCache ? 1 : 0}},
                                           {"created_at", formatTableTimestamp(nowMicros)}}));
}

int64_t answersToday(TableStore& tx, const std::string& userId, int64_t nowMicros) {
  // For example, now at one and a half days past the epoch gives dayStart at exactly one day.
  const int64_t dayStart = nowMicros - nowMicros % kMicrosPerDay;
  // Only rows with from_cache false are counted, so repeating a cached request never uses up the
  // daily limit.
  return tx.count(usageTable(),
                  Predicate::all({equals("user_id", userId),
                                  Predicate::leaf(Condition{"from_cache", CompareOp::IsFalse, {}}),
                                  Predicate::leaf(Condition{"created_at",
                                                            CompareOp::Gte,
                                                            {formatTableTimestamp(dayStart)}})}));
}

UsageFigures usageOf(TableStore& tx, const std::string& userId, int64_t dailyLimit,
                     int64_t nowMicros) {
  const TableDef& table = usageTable();
  UsageFigures figures;
  figures.dailyLimit = dailyLimit;
  // The totals tokensUsed and cacheHits cover every one of the user's rows. Only the per-day
  // entries are limited to the window.
  const size_t tokens = table.columnIndex("tokens_used");
  const size_t cached = table.columnIndex("from_cache");
  const size_t model = table.columnIndex("model");
  const size_t created = table.columnIndex("created_at");
  // Days named "YYYY-MM-DD" sort as text: the window's first day compares with each row's.
  const int64_t firstDay = nowMicros - nowMicros % kMicrosPerDay - (kUsageDays - 1) * kMicrosPerDay;
  // With kUsageDays 30, firstDay is 29 days before today's midnight, so the window holds 30 days
  // including today. Only the date prefix of the formatted timestamp is kept.
  const std::string windowStart = formatTableTimestamp(firstDay).substr(0, 10);
  std::map<std::string, DayUsage> days;
  for (const auto& row : tx.select(table, RowQuery{equals("user_id", userId), {}, {}, 0})) {
    const auto* used = std::get_if<int64_t>(&row[tokens]);
    const auto* hit = std::get_if<int64_t>(&row[cached]);
    const bool fromCache = hit && *hit;
    if (used) figures.tokensUsed += *used;
    if (fromCache) ++figures.cacheHits;
    const auto* at = std::get_if<std::string>(&row[created]);
    // Rows with a missing or short created_at, or dated before the window, have already been added
    // to the totals above but get no day entry.
    if (!at || at->size() < 10 || at->compare(0, 10, windowStart) < 0) continue;
    DayUsage& day = days[at->substr(0, 10)];
    ++day.calls;
    if (fromCache) ++day.cacheHits;
    const auto* answeredBy = std::get_if<std::string>(&row[model]);
    // Only fresh answers made by the offline model count as credits, matching the only case where
    // the service spends one.
    if (!fromCache && answeredBy && *answeredBy == kOfflineModelId) ++day.credits;
    if (used) day.tokens += *used;
  }
  // std::map visits its keys in text order, and "YYYY-MM-DD" sorts chronologically, so daily comes
  // out oldest first. The day's name is taken from the key.
  for (auto& [name, day] : days) {
    day.day = name;
    figures.daily.push_back(std::move(day));
  }
  figures.dailyUsed = answersToday(tx, userId, nowMicros);
  return figures;
}

json usageJson(const UsageFigures& figures) {
  json daily = json::array();
  for (const DayUsage& day : figures.daily) {
    daily.push_back({{"day", day.day},
                     {"calls", day.calls},
                     {"credits", day.credits},
                     {"cacheHits", day.cacheHits},
                     {"tokens", day.tokens}});
  }
  // A limit of 0 or below gives 0 instead of a division by zero. For example, 2 used of 2 gives
  // 100, and 1 of 3 rounds to 33.
  const double percentage =
      figures.dailyLimit > 0
          ? std::round(100.0 * double(figures.dailyUsed) / double(figures.dailyLimit))
          : 0.0;
  return {{"tokensUsed", figures.tokensUsed},
          {"cacheHits", figures.cacheHits},
          {"rateLimitStats",
           {{"dailyUsed", figures.dailyUsed},
            {"dailyLimit", figures.dailyLimit},
            {"dailyPercentage", int64_t(percentage)}}},
          {"daily", daily}};
}

}  // namespace quill::server::ai
