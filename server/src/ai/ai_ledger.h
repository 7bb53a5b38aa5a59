// What the AI service remembers per user: answers kept a day in ai_cache (keyed by the
// endpoint, the request body and the model, so a changed text or model never hits), one
// ai_usage row per answer (its tokens, whether it came from the cache), and the figures built on
// them: tokens and cache hits so far, and the answers made today against the daily limit. Each
// function works inside the caller's transaction. Any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/storage.h"

namespace quill::server::ai {

inline constexpr int64_t kCacheLifetimeMicros = 24LL * 3600 * 1000000;

// The hex SHA-256 naming an answer: endpoint, canonical body text and model.
std::string answerKey(std::string_view endpoint, const nlohmann::json& body,
                      std::string_view model);

// The user's unexpired answer under `key`, or nothing.
std::optional<nlohmann::json> cachedAnswer(TableStore& tx, const std::string& userId,
                                           const std::string& key, int64_t nowMicros);
// Keeps `answer` under `key` for a day, replacing an older one.
void keepAnswer(TableStore& tx, const std::string& userId, const std::string& key,
                const std::string& model, const nlohmann::json& answer, int64_t tokens,
                int64_t nowMicros);

void recordUsage(TableStore& tx, const std::string& userId, std::string_view endpoint,
                 const std::string& model, int64_t tokens, bool fromCache, int64_t nowMicros);

// Answers made for the user (cached ones excluded) since the start of the current UTC day.
int64_t answersToday(TableStore& tx, const std::string& userId, int64_t nowMicros);

// One UTC day of answers: all given, those paid with a credit, those taken from the cache.
struct DayUsage {
  std::string day;  // "YYYY-MM-DD"
  int64_t calls = 0;
  int64_t credits = 0;
  int64_t cacheHits = 0;
  int64_t tokens = 0;
};
inline constexpr int kUsageDays = 30;

struct UsageFigures {
  int64_t tokensUsed = 0;
  int64_t cacheHits = 0;
  int64_t dailyUsed = 0;
  int64_t dailyLimit = 0;
  std::vector<DayUsage> daily;  // the last kUsageDays UTC days with answers, oldest first
};
UsageFigures usageOf(TableStore& tx, const std::string& userId, int64_t dailyLimit,
                     int64_t nowMicros);
// {tokensUsed, cacheHits, rateLimitStats: {dailyUsed, dailyLimit, dailyPercentage},
//  daily: [{day, calls, credits, cacheHits, tokens}]}.
nlohmann::json usageJson(const UsageFigures& figures);

}  // namespace quill::server::ai
