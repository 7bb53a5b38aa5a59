// The remote chat providers (see chat_providers.h). Worker threads.
#include "ai/remote/chat_providers.h"

#include <nlohmann/json.hpp>

#include "ai/remote/json_post.h"

namespace quill::server::ai {
namespace {

using nlohmann::json;

// What one provider's API needs: the request and where the answer's text and tokens are.
struct Exchange {
  // Full request address: the configured base URL plus the provider's path, and for Gemini also
  // the model name.
  std::string url;
  // Each entry is a complete "Name: value" header line, passed as is to postJson; one of them
  // carries the user's key.
  std::vector<std::string> headers;
  // Request JSON, serialized once in completeChat just before posting.
  json body;
};

// Builds an OpenAI chat request: the system text goes in as a "system" role message ahead of the
// user message, and the key is sent as a Bearer token.
Exchange openAiExchange(const ProviderEndpoints& endpoints, const RemoteModel& model,
                        const std::string& system, const std::string& user, bool wantJson) {
  json body = {{"model", model.model},
               {"messages",
                {{{"role", "system"}, {"content", system}},
                 {{"role", "user"}, {"content", user}}}}};
  // JSON mode is requested only when asked for; without it the model may return free text.
  if (wantJson) body["response_format"] = {{"type", "json_object"}};
  return {endpoints.openAiBaseUrl + "/chat/completions",
          {"Authorization: Bearer " + model.key},
          std::move(body)};
}

// Builds an Anthropic request: the system text goes in the top-level "system" field, not as a
// message. With no wantJson parameter here, a JSON answer from this provider depends only on the
// prompt's wording.
Exchange anthropicExchange(const ProviderEndpoints& endpoints, const RemoteModel& model,
                           const std::string& system, const std::string& user) {
  return {endpoints.anthropicBaseUrl + "/messages",
          {"x-api-key: " + model.key, "anthropic-version: 2023-06-01"},
          {{"model", model.model},
           {"max_tokens", 4096},
           {"system", system},
           {"messages", {{{"role", "user"}, {"content", user}}}}}};
}

// Builds a Gemini request: the model name is placed in the URL path, and the system text goes in
// "systemInstruction".
Exchange geminiExchange(const ProviderEndpoints& endpoints, const RemoteModel& model,
                        const std::string& system, const std::string& user, bool wantJson) {
  json body = {{"systemInstruction", {{"parts", {{{"text", system}}}}}},
               {"contents", {{{"role", "user"}, {"parts", {{{"text", user}}}}}}}};
  // Asks Gemini for a JSON MIME type only when wantJson is set.
  if (wantJson) body["generationConfig"] = {{"responseMimeType", "application/json"}};
  return {endpoints.geminiBaseUrl + "/models/" + model.model + ":generateContent",
          {"x-goog-api-key: " + model.key},
          std::move(body)};
}

// Checks contains() first because at() throws on a missing path. The returned pointer points into
// root and stays valid only while root lives; a body whose "choices" array is empty yields
// nullptr.
const json* pointed(const json& root, const json::json_pointer& pointer) {
  return root.contains(pointer) ? &root.at(pointer) : nullptr;
}

// The answer's text and tokens, by provider; nothing when the body is not the API's shape.
std::optional<ChatAnswer> readAnswer(const std::string& provider, const json& body) {
  // Each provider id selects the JSON pointer to the text of its first choice or candidate.
  const char* textAt = provider == "openai"      ? "/choices/0/message/content"
                       : provider == "anthropic" ? "/content/0/text"
                                                 : "/candidates/0/content/parts/0/text";
  const json* text = pointed(body, json::json_pointer(textAt));
  // A missing or non-string text, or a body that failed to parse (a discarded value contains no
  // path), gives nullopt, which completeChat reports as a 502.
  if (!text || !text->is_string()) return std::nullopt;
  // Tokens start at 0, so an answer without usage figures still succeeds, with 0 tokens counted.
  ChatAnswer answer{text->get<std::string>(), 0};
  if (provider == "openai") {
    if (const json* total = pointed(body, "/usage/total_tokens"_json_pointer);
        total && total->is_number_integer())
      answer.tokens = total->get<int64_t>();
  } else if (provider == "anthropic") {
    // Anthropic reports input and output tokens separately, so they are added: 120 input and 45
    // output give 165. A missing or non-integer part adds nothing.
    for (const char* part : {"/usage/input_tokens", "/usage/output_tokens"}) {
      if (const json* used = pointed(body, json::json_pointer(part));
          used && used->is_number_integer())
        answer.tokens += used->get<int64_t>();
    }
  } else if (const json* total = pointed(body, "/usageMetadata/totalTokenCount"_json_pointer);
             total && total->is_number_integer()) {
    // Gemini gives a single total, read only when it is an integer.
    answer.tokens = total->get<int64_t>();
  }
  return answer;
}

}  // namespace

// Any id other than "anthropic" or "google" is shown as OpenAI, in line with completeChat's
// default request shape.
std::string providerName(const std::string& provider) {
  if (provider == "anthropic") return "Anthropic Claude";
  if (provider == "google") return "Google Gemini";
  return "OpenAI";
}

// Maps a status to a user-facing failure. 0 (unreachable) becomes 502 with curl's reason; 401 and
// 403 both become 401; 429 is kept; anything else becomes 502 and quotes the status, so 500 yields
// "a répondu 500." Messages are built from the display name only.
ProviderFailure providerFailure(const std::string& provider, int status,
                                const std::string& unreachableReason) {
  const std::string name = providerName(provider);
  if (status == 0) {
    return {502, "Le fournisseur " + name + " est injoignable (" + unreachableReason + ")."};
  }
  if (status == 401 || status == 403) {
    return {401, "Clé API " + name + " refusée : vérifiez-la dans les paramètres du profil."};
  }
  if (status == 429) {
    return {429, "Limite de requêtes du fournisseur " + name + " atteinte : réessayez plus tard."};
  }
  return {502, "Le fournisseur " + name + " a répondu " + std::to_string(status) + "."};
}

tl::expected<ChatAnswer, ProviderFailure> completeChat(const ProviderEndpoints& endpoints,
                                                       const RemoteModel& model,
                                                       const std::string& system,
                                                       const std::string& user, bool wantJson) {
  // Unknown provider ids fall through to the OpenAI request shape.
  const Exchange exchange =
      model.provider == "anthropic" ? anthropicExchange(endpoints, model, system, user)
      : model.provider == "google"  ? geminiExchange(endpoints, model, system, user, wantJson)
                                    : openAiExchange(endpoints, model, system, user, wantJson);
  const std::string name = providerName(model.provider);
  // The body is serialized here, and the configured timeout bounds the whole exchange.
  const JsonReply reply =
      postJson(exchange.url, exchange.headers, exchange.body.dump(), endpoints.timeout);
  // Status 0 (no answer) also falls outside 2xx, so transport failures take this path too.
  if (reply.status < 200 || reply.status >= 300) {
    return tl::unexpected(providerFailure(model.provider, reply.status, reply.failure));
  }
  // With exceptions disabled, a malformed body becomes a discarded value instead of throwing, and
  // readAnswer then finds no text.
  auto answer = readAnswer(model.provider, json::parse(reply.body, nullptr, false));
  // A 2xx reply without text at the expected place is treated as a provider fault (502), not a
  // user error.
  if (!answer) {
    return tl::unexpected(ProviderFailure{502,
                                          "La réponse du fournisseur " + name + " est illisible."});
  }
  return *answer;
}

}  // namespace quill::server::ai
