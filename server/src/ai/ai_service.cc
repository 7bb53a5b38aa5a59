// The AI endpoints (see ai_service.h). Called on worker threads.
#include "ai/ai_service.h"

#include "ai/speech/transcription.h"

#include <chrono>
#include <set>

#include "ai/ai_ledger.h"
#include "ai/offline_provider.h"
#include "ai/remote/remote_answers.h"
#include "ai/service_caller.h"
#include "rest/values.h"
#include "secrets/secret_columns.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

// The endpoints that produce an answer, all POST only. "stats" is handled separately, and any
// other name makes handle return nothing.
bool isAnswered(std::string_view endpoint) {
  static const std::set<std::string_view> endpoints = {"note-command",      "generate-subtasks",
                                                       "suggest-prompts",   "prioritize-tasks",
                                                       "generate-template", "voice-analysis",
                                                       "transcribe"};
  return endpoints.count(endpoint) > 0;
}

// The caller's day: the request's `today` ("yyyy-mm-dd", the user's local date) when readable,
// else the UTC date.
std::chrono::year_month_day todayOf(const json& body) {
  // The value must be exactly 10 characters. The digits are read at positions 0–3, 5–6 and 8–9,
  // and the separators are not checked.
  auto given = body.find("today");
  if (given != body.end() && given->is_string() &&
      given->get_ref<const std::string&>().size() == 10) {
    const std::string& text = given->get_ref<const std::string&>();
    // stoi throws on non-digits, and day.ok() rejects impossible dates such as "2026-02-30". Both
    // cases fall through to today's UTC date from system_clock.
    try {
      std::chrono::year_month_day day{std::chrono::year(std::stoi(text.substr(0, 4))),
                                      std::chrono::month(unsigned(std::stoi(text.substr(5, 2)))),
                                      std::chrono::day(unsigned(std::stoi(text.substr(8, 2))))};
      if (day.ok()) return day;
    } catch (const std::exception&) {
    }
  }
  return std::chrono::year_month_day{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
}

Predicate profileOf(const std::string& userId) {
  return Predicate::leaf(Condition{"id", CompareOp::Eq, {userId}});
}

// The caller's credits left; a caller without a profile row gets one with the sign-up credits.
int64_t creditsOf(Transaction& tx, const Caller& caller) {
  // A missing profile is inserted with the table defaults, then selected again, so ai_credits
  // holds its default value. In the tests that default is 10.
  const TableDef& profiles = *findTable("profiles");
  auto rows = tx.select(profiles, RowQuery{profileOf(caller.userId), {}, 1, 0});
  if (rows.empty()) {
    const std::string stamp = formatTableTimestamp(nowMicros());
    tx.insert(profiles, rowWithDefaults(profiles, {{"id", caller.userId},
                                                   {"email", caller.email},
                                                   {"created_at", stamp},
                                                   {"updated_at", stamp}}));
    rows = tx.select(profiles, RowQuery{profileOf(caller.userId), {}, 1, 0});
  }
  // A non-integer ai_credits value reads as 0, which refusal treats as an empty balance.
  const auto* credits = std::get_if<int64_t>(&rows.front()[profiles.columnIndex("ai_credits")]);
  return credits ? *credits : 0;
}

// Why the caller may not have a new answer now, or nothing. `paid`: credits are spent.
std::optional<Response> refusal(Transaction& tx, const Caller& caller, int64_t dailyLimit,
                                int64_t now, bool paid) {
  // Credits are checked before the daily limit. A paid caller with an empty balance therefore gets
  // the credits message even when past the limit too. The limit applies to remote answers as well.
  if (paid && creditsOf(tx, caller) <= 0) {
    return ai::serviceFailure(429, "Crédits IA épuisés. Ajoutez votre clé API pour continuer.");
  }
  if (ai::answersToday(tx, caller.userId, now) >= dailyLimit) {
    return ai::serviceFailure(429,
                              "Limite quotidienne de requêtes IA atteinte : réessayez demain.");
  }
  return std::nullopt;
}

// Reads the balance within the same transaction and writes it minus one. It is called only after
// refusal has passed in that transaction, so the balance was at least 1.
void spendCredit(Transaction& tx, const Caller& caller, int64_t now) {
  tx.update(*findTable("profiles"), profileOf(caller.userId),
            {{"ai_credits", creditsOf(tx, caller) - 1}, {"updated_at", formatTableTimestamp(now)}});
}

// A rough count of the words read and written, reported as the call's tokens.
int64_t tokensOf(const std::string& request, const std::string& answer) {
  // Counts runs of characters that are not space, newline or tab. For example, "Le
  // budget\nvalidé" counts 3. A carriage return counts as part of a word.
  auto words = [](const std::string& text) {
    int64_t count = 0;
    bool inWord = false;
    for (char c : text) {
      bool space = c == ' ' || c == '\n' || c == '\t';
      if (!space && !inWord) ++count;
      inWord = !space;
    }
    return count;
  };
  return words(request) + words(answer);
}

}  // namespace

AiService::AiService(Storage& storage, Keys keys, AiSettings settings, SecretBox secrets)
    : storage_(storage),
      keys_(std::move(keys)),
      settings_(std::move(settings)),
      secrets_(std::move(secrets)) {}

// An unknown endpoint returns nothing before any sign-in check. For known endpoints, a failed
// sign-in returns the caller's error response. stats accepts GET only and the others POST only;
// anything else gets 405.
std::optional<Response> AiService::handle(const Request& request, std::string_view endpoint) {
  if (!isAnswered(endpoint) && endpoint != "stats") return std::nullopt;
  const auto caller = ai::signedInCaller(request, keys_);
  if (!caller) return caller.error();
  if (endpoint == "stats") {
    return request.method == "GET" ? stats(*caller)
                                   : ai::serviceFailure(405, "Méthode non permise.");
  }
  if (request.method != "POST") return ai::serviceFailure(405, "Méthode non permise.");
  return answer(*caller, endpoint, request);
}

ai::UserAiSettings AiService::userSettings(const std::string& userId) {
  ai::UserAiSettings settings;
  {
    // This read transaction ends at the closing brace, before providerKey is given the storage. A
    // user without a profile keeps the default settings.
    auto tx = storage_.beginRead();
    const TableDef& profiles = *findTable("profiles");
    auto rows = tx->select(profiles, RowQuery{profileOf(userId), {}, 1, 0});
    if (!rows.empty()) {
      const Row& row = rows.front();
      if (const auto* model =
              std::get_if<std::string>(&row[profiles.columnIndex("ai_model_preference")]))
        settings.preferredModel = *model;
      if (const auto* fallback =
              std::get_if<int64_t>(&row[profiles.columnIndex("ai_fallback_enabled")]))
        settings.fallbackEnabled = *fallback != 0;
    }
  }
  for (const auto& [provider, column] : ai::providerKeyColumns()) {
    // Only provider keys that exist and are not empty join the settings, so an emptied key does
    // not count as a provider.
    if (auto key = providerKey(storage_, secrets_, userId, column); key && !key->empty())
      settings.keys[provider] = *key;
  }
  return settings;
}

Response AiService::answer(const Caller& caller, std::string_view endpoint,
                           const Request& request) {
  // A recording to transcribe comes as a form; its cache key stands for it as the body.
  std::optional<ai::TranscriptionRequest> recording;
  json body;
  if (endpoint == "transcribe") {
    auto asked = ai::transcriptionRequestOf(request);
    if (!asked) return ai::serviceFailure(asked.error().status, asked.error().message);
    recording = std::move(*asked);
    // For a transcription, the recording's cacheKey stands in as the body, so the cache key hashes
    // that value rather than the form.
    body = recording->cacheKey;
  } else {
    body = json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
      return ai::serviceFailure(400, "Requête invalide : JSON attendu.");
  }
  // An empty chain means the user has no usable provider key, so the offline provider answers and
  // credits are spent.
  const std::vector<ai::RemoteModel> chain = ai::modelChain(userSettings(caller.userId));
  const bool paid = chain.empty();  // the built-in provider, paid with credits
  const std::string model = paid ? std::string(ai::kOfflineModelId)
                                 : chain.front().provider + "/" + chain.front().model;
  // The key names the first model of the chain even if a fallback answers later. Changing the
  // preferred model therefore misses the cache.
  const std::string key = ai::answerKey(endpoint, body, model);
  {
    auto tx = storage_.begin();
    const int64_t now = nowMicros();
    // A cache hit is returned before refusal is checked, so it is served even with no credits or
    // past the limit. It is recorded as a zero-token usage row and committed.
    if (auto cached = ai::cachedAnswer(*tx, caller.userId, key, now)) {
      ai::recordUsage(*tx, caller.userId, endpoint, model, 0, true, now);
      tx->commit();
      json reply = std::move(*cached);
      reply["fromCache"] = true;
      reply["tokensUsed"] = 0;
      reply["estimatedCost"] = 0;
      return Response::json(200, reply);
    }
    if (auto refused = refusal(*tx, caller, settings_.dailyLimit, now, paid)) return *refused;
  }

  // The answer is made outside any transaction, which is why refusal is checked again before
  // anything is written.
  json reply;
  int64_t tokens = 0;
  std::string answeredBy = model;
  if (paid) {
    auto made = recording ? ai::offlineTranscription(*recording)
                          : ai::offlineAnswer(endpoint, body, todayOf(body));
    if (!made) return ai::serviceFailure(made.error().status, made.error().message);
    reply = std::move(*made);
    // For a transcription, the tokens are counted from the transcribed text; otherwise from the
    // raw request body. The text of the reply is added in both cases.
    tokens = tokensOf(recording ? reply.value("text", "") : request.body, reply.dump());
  } else {
    std::optional<ai::AiRefusal> lastFailure;
    // Each remote model in the chain is tried in order until one answers, and a success clears
    // earlier failures. If every model fails, the last failure's status and message are returned.
    for (const auto& remote : chain) {
      auto made = recording
                      ? ai::remoteTranscription(settings_.endpoints, remote, *recording)
                      : ai::remoteAnswer(endpoint, body, todayOf(body),
                                         [&](const std::string& system, const std::string& user,
                                             bool wantJson) {
                                           return ai::completeChat(settings_.endpoints, remote,
                                                                   system, user, wantJson);
                                         });
      if (made) {
        reply = std::move(made->answer);
        tokens = made->tokens;
        answeredBy = remote.provider + "/" + remote.model;
        lastFailure.reset();
        break;
      }
      lastFailure = made.error();
      if (lastFailure->status == 400 || lastFailure->status == 404) break;  // the request's fault
    }
    if (lastFailure) return ai::serviceFailure(lastFailure->status, lastFailure->message);
  }
  // Records the model that actually answered, which may be a fallback rather than the model named
  // in the key.
  reply["model"] = answeredBy;
  {
    // The recheck, the credit spend, the usage row and the cache entry are committed together. A
    // refusal here discards the answer already made without writing anything.
    auto tx = storage_.begin();
    const int64_t now = nowMicros();
    // Checked again: another request may have spent the last credit meanwhile.
    if (auto refused = refusal(*tx, caller, settings_.dailyLimit, now, paid)) return *refused;
    if (paid) spendCredit(*tx, caller, now);
    ai::recordUsage(*tx, caller.userId, endpoint, answeredBy, tokens, false, now);
    ai::keepAnswer(*tx, caller.userId, key, answeredBy, reply, tokens, now);
    tx->commit();
  }
  // These fields are set after keepAnswer, so the cached copy lacks them, and the cache-hit path
  // sets its own values.
  reply["fromCache"] = false;
  reply["tokensUsed"] = tokens;
  reply["estimatedCost"] = 0;
  return Response::json(200, reply);
}

Response AiService::stats(const Caller& caller) {
  auto tx = storage_.beginRead();
  return Response::json(200, ai::usageJson(ai::usageOf(*tx, caller.userId, settings_.dailyLimit,
                                                       nowMicros())));
}

}  // namespace quill::server
