// The AI endpoints (see ai_service.h). Called on worker threads.
#include "ai/ai_service.h"

#include <chrono>
#include <set>

#include "ai/offline_provider.h"
#include "rest/values.h"
#include "util/time.h"

namespace quill::server {
namespace {

using nlohmann::json;

Response failure(int status, const std::string& message) {
  return Response::json(status, {{"error", message}, {"message", message}});
}

bool isAnswered(std::string_view endpoint) {
  static const std::set<std::string_view> endpoints = {"note-command", "generate-subtasks",
                                                       "suggest-prompts", "prioritize-tasks"};
  return endpoints.count(endpoint) > 0;
}

// The caller's day: the request's `today` ("yyyy-mm-dd", the user's local date) when readable,
// else the UTC date.
std::chrono::year_month_day todayOf(const json& body) {
  auto given = body.find("today");
  if (given != body.end() && given->is_string() &&
      given->get_ref<const std::string&>().size() == 10) {
    const std::string& text = given->get_ref<const std::string&>();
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

// Spends one of the caller's credits; false when none is left. A caller without a profile row
// gets one with the sign-up credits first.
bool spendCredit(Transaction& tx, const Caller& caller) {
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
  const SqlValue& value = rows.front()[profiles.columnIndex("ai_credits")];
  const auto* credits = std::get_if<int64_t>(&value);
  if (!credits || *credits <= 0) return false;
  tx.update(profiles, profileOf(caller.userId),
            {{"ai_credits", *credits - 1}, {"updated_at", formatTableTimestamp(nowMicros())}});
  return true;
}

// A rough count of the words read and written, reported as the call's tokens.
int64_t tokensOf(const std::string& request, const std::string& answer) {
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

AiService::AiService(Storage& storage, Keys keys) : storage_(storage), keys_(std::move(keys)) {}

std::optional<Response> AiService::handle(const Request& request, std::string_view endpoint) {
  if (!isAnswered(endpoint)) return std::nullopt;
  const auto caller = resolveCaller(request, keys_, nowSeconds());
  if (!caller) {
    if (caller.error().kind != CallerFailure::Kind::BadToken)
      return apiKeyFailureResponse(caller.error());
    return failure(401, "Session invalide ou expirée : reconnectez-vous.");
  }
  if (!caller->authenticated) return failure(401, "Connectez-vous pour utiliser l'IA.");
  if (request.method != "POST") return failure(405, "Méthode non permise.");
  json body = json::parse(request.body, nullptr, false);
  if (body.is_discarded() || !body.is_object())
    return failure(400, "Requête invalide : JSON attendu.");

  auto answer = ai::offlineAnswer(endpoint, body, todayOf(body));
  if (!answer) return failure(answer.error().status, answer.error().message);
  {
    auto tx = storage_.begin();
    if (!spendCredit(*tx, *caller)) {
      return failure(429, "Crédits IA épuisés. Ajoutez votre clé API pour continuer.");
    }
    tx->commit();
  }
  json reply = std::move(*answer);
  reply["fromCache"] = false;
  reply["tokensUsed"] = tokensOf(request.body, reply.dump());
  reply["estimatedCost"] = 0;
  reply["model"] = ai::kOfflineModelId;
  return Response::json(200, reply);
}

}  // namespace quill::server
