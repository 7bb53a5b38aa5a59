// Users holding their own provider key are answered by the remote model, tested against a small
// fake of the three providers' APIs on loopback: each API's request shape and key header, no
// credit spent, the preferred model first and the others on failure (unless fallback is off),
// refused keys and request limits mapped to 401 and 429 without the key in the message, and a
// model's output checked before it reaches the page; the OpenAI key also brings that provider's
// embeddings to semantic search, and vectors of another size are refused.
#include <gtest/gtest.h>

#include <cctype>
#include <mutex>

#include "http/http_server.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// The fake provider: answers every API's chat request with `text` unless a status is set for
// that provider, and remembers what it was sent.
class FakeProviders {
 public:
  FakeProviders() {
    server_ = std::make_unique<HttpServer>(HttpServer::Options{},
                                           [this](const Request& r) { return answer(r); });
    server_->bind();
    server_->start();
  }
  ~FakeProviders() { server_->stop(); }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
  void setText(const std::string& text) {
    std::lock_guard lock(mutex_);
    text_ = text;
  }
  void failWith(const std::string& provider, int status) {
    std::lock_guard lock(mutex_);
    statuses_[provider] = status;
  }
  void setEmbeddingSize(size_t size) {
    std::lock_guard lock(mutex_);
    embeddingSize_ = size;
  }
  std::vector<Request> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  Response answer(const Request& r) {
    std::lock_guard lock(mutex_);
    received_.push_back(r);
    if (r.path.ends_with("/embeddings")) return embeddings(json::parse(r.body));
    if (r.path.ends_with("/audio/transcriptions")) {
      return Response::json(
          200, {{"text", "Bonjour tout le monde"},
                {"language", "fr"},
                {"duration", 1.5},
                {"segments", {{{"start", 0.0}, {"end", 1.5}, {"text", "Bonjour tout le monde"}}}}});
    }
    const std::string provider = r.path.ends_with("/chat/completions") ? "openai"
                                 : r.path.ends_with("/messages")       ? "anthropic"
                                                                       : "google";
    if (statuses_.count(provider))
      return Response::json(statuses_[provider], {{"error", {{"message", "nope"}}}});
    if (provider == "openai")
      return Response::json(200, {{"choices", {{{"message", {{"content", text_}}}}}},
                                  {"usage", {{"total_tokens", 42}}}});
    if (provider == "anthropic")
      return Response::json(200, {{"content", {{{"type", "text"}, {"text", text_}}}},
                                  {"usage", {{"input_tokens", 10}, {"output_tokens", 5}}}});
    return Response::json(200, {{"candidates", {{{"content", {{"parts", {{{"text", text_}}}}}}}}},
                                {"usageMetadata", {{"totalTokenCount", 7}}}});
  }

  // A bag of hashed words per text: texts sharing words come out close.
  Response embeddings(const json& body) {
    json data = json::array();
    for (const auto& text : body["input"]) {
      std::vector<float> vector(embeddingSize_, 0.0f);
      std::string word;
      for (char c : text.get<std::string>() + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          word += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (!word.empty()) {
          vector[std::hash<std::string>{}(word) % embeddingSize_] += 1.0f;
          word.clear();
        }
      }
      data.push_back({{"index", data.size()}, {"embedding", vector}});
    }
    return Response::json(200, {{"data", data}});
  }

  std::unique_ptr<HttpServer> server_;
  std::mutex mutex_;
  size_t embeddingSize_ = 384;
  std::string text_ = "Résumé venu du modèle.";
  std::map<std::string, int> statuses_;
  std::vector<Request> received_;
};

FakeProviders& fake() {
  static FakeProviders providers;
  return providers;
}

class RemoteProviderTest : public ServerTest {
 protected:
  void configure(ServerConfig& config) const override {
    config.openAiBaseUrl = fake().url() + "/openai/v1";
    config.anthropicBaseUrl = fake().url() + "/anthropic/v1";
    config.geminiBaseUrl = fake().url() + "/gemini/v1beta";
  }
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("cle@example.com");
    token_ = session["access_token"];
    userId_ = session["user"]["id"];
  }
  void setProfile(const json& changes) {
    auto reply = rest("PATCH", "/profiles?id=eq." + userId_, token_, changes);
    ASSERT_EQ(reply.status, 204) << reply.body;
  }
  HttpReply post(const std::string& endpoint, const json& body) {
    return httpRequest("POST", url("/api/ai/" + endpoint), keyHeaders(token_), body.dump());
  }
  int64_t credits() {
    return rest("GET", "/profiles?select=ai_credits&id=eq." + userId_, token_)
        .data()[0]["ai_credits"]
        .get<int64_t>();
  }

  std::string token_, userId_;
};

TEST_F(RemoteProviderTest, AnOwnKeyIsAnsweredByItsProviderWithoutSpendingCredits) {
  fake().setText("Résumé venu du modèle.");
  setProfile({{"custom_api_key", "sk-test-openai"}});
  auto reply = post("note-command", {{"command", "rephrase"}, {"text", "Bonjour à tous."}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["result"], "Résumé venu du modèle.");
  EXPECT_EQ(reply.data()["model"], "openai/gpt-4-turbo");
  EXPECT_EQ(reply.data()["tokensUsed"], 42);
  EXPECT_EQ(credits(), 10);
  const Request sent = fake().received().back();
  EXPECT_EQ(sent.path, "/openai/v1/chat/completions");
  EXPECT_EQ(sent.header("authorization"), "Bearer sk-test-openai");
  EXPECT_EQ(json::parse(sent.body)["model"], "gpt-4-turbo");

  // The preferred Claude model answers once its key is there; Gemini speaks its own API.
  setProfile({{"anthropic_api_key", "sk-ant"}, {"ai_model_preference", "claude-3-haiku"}});
  reply = post("note-command", {{"command", "translate"}, {"text", "Bonjour."}});
  EXPECT_EQ(reply.data()["model"], "anthropic/claude-3-haiku-20240307") << reply.body;
  EXPECT_EQ(fake().received().back().header("x-api-key"), "sk-ant");
  setProfile({{"google_api_key", "g-key"}, {"ai_model_preference", "gemini-flash"}});
  reply = post("note-command", {{"command", "expand"}, {"text", "Plan."}});
  EXPECT_EQ(reply.data()["model"], "google/gemini-1.5-flash") << reply.body;
  EXPECT_EQ(fake().received().back().path,
            "/gemini/v1beta/models/gemini-1.5-flash:generateContent");
  EXPECT_EQ(fake().received().back().header("x-goog-api-key"), "g-key");
}

TEST_F(RemoteProviderTest, AFailingModelFallsBackAndRefusalsAreMappedWithoutTheKey) {
  fake().setText("Texte corrigé.");
  setProfile({{"custom_api_key", "sk-secret-value"},
              {"anthropic_api_key", "sk-ant-secret"},
              {"ai_model_preference", "claude-3-sonnet"}});
  fake().failWith("anthropic", 500);
  auto reply = post("note-command", {{"command", "fix-grammar"}, {"text", "Il sont la."}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["model"], "openai/gpt-4-turbo");

  setProfile({{"ai_fallback_enabled", false}});
  reply = post("note-command", {{"command", "fix-grammar"}, {"text", "Ils sont la."}});
  EXPECT_EQ(reply.status, 502) << reply.body;

  struct Case {
    int providerStatus, status;
    const char* words;
  };
  for (const Case& c : {Case{401, 401, "Clé API Anthropic Claude refusée"},
                        Case{429, 429, "Limite de requêtes du fournisseur"}}) {
    fake().failWith("anthropic", c.providerStatus);
    reply = post("note-command", {{"command", "rephrase"}, {"text", std::to_string(c.status)}});
    EXPECT_EQ(reply.status, c.status) << reply.body;
    EXPECT_NE(reply.data()["error"].get<std::string>().find(c.words), std::string::npos);
    EXPECT_EQ(reply.body.find("sk-ant-secret"), std::string::npos);
  }
  EXPECT_EQ(credits(), 10);
}

TEST_F(RemoteProviderTest, AModelsRankingIsCheckedBeforeItIsAnswered) {
  fake().setText(R"(```json
{"prioritized_tasks": [
  {"id": "b", "order": 1, "suggested_priority": "high", "explanation": "Due soon"},
  {"id": "ghost", "order": 2, "suggested_priority": "high", "explanation": "Not sent"},
  {"id": "a", "order": 3, "suggested_priority": "urgent", "explanation": "Bad value"},
  {"id": "b", "order": 4, "suggested_priority": "low", "explanation": "Twice"}],
 "overall_strategy": "Deadlines first."}
```)");
  setProfile({{"custom_api_key", "sk-rank"}});
  auto reply =
      post("prioritize-tasks",
           {{"tasks",
             {{{"id", "a"}, {"title", "Ranger"}, {"status", "todo"}, {"priority", "low"}},
              {{"id", "b"}, {"title", "Payer"}, {"status", "todo"}, {"priority", "low"}}}}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["prioritized_tasks"],
            json::parse(R"([{"id": "b", "order": 1, "suggested_priority": "high",
                             "explanation": "Due soon"}])"));
  EXPECT_EQ(reply.data()["overall_strategy"], "Deadlines first.");

  fake().setText("Je ne sais pas.");
  EXPECT_EQ(post("generate-subtasks", {{"taskTitle", "Écrire"}}).status, 502);
}

TEST_F(RemoteProviderTest, AModelsTemplateDraftKeepsOnlyWellFormedEntries) {
  fake().setText(R"({"name": "Boutique", "structure": {"folders": [{"name": "Front"}, {"x": 1}],
    "tasks": [{"title": "Panier", "priority": "urgent"}, {"description": "no title"}],
    "notes": "not a list", "checklist": ["Relire", 3]}, "tags": ["web", 7],
    "complexity_estimate": "huge", "duration_estimate": "soon", "is_predefined": true})");
  setProfile({{"custom_api_key", "sk-template"}});
  auto reply = post("generate-template", {{"projectDescription", "Une boutique en ligne"},
                                          {"complexity", "simple"},
                                          {"duration", 10}});
  ASSERT_EQ(reply.status, 200) << reply.body;
  const json draft = reply.data();
  EXPECT_EQ(draft["name"], "Boutique");
  EXPECT_EQ(draft["structure"]["folders"], json::parse(R"([{"name": "Front"}])"));
  EXPECT_EQ(draft["structure"]["tasks"],
            json::parse(R"([{"title": "Panier", "priority": "medium"}])"));
  EXPECT_EQ(draft["structure"]["notes"], json::array());
  EXPECT_EQ(draft["structure"]["checklist"], json({"Relire"}));
  EXPECT_EQ(draft["tags"], json({"web"}));
  EXPECT_EQ(draft["complexity_estimate"], "simple");
  EXPECT_EQ(draft["duration_estimate"], 10);
  EXPECT_FALSE(draft.contains("is_predefined"));
}

TEST_F(RemoteProviderTest, AnOpenAiKeyTranscribesAnyLanguageWithoutSpendingCredits) {
  setProfile({{"custom_api_key", "sk-voice"}});
  Headers headers = keyHeaders(token_);
  headers.back() = "Content-Type: multipart/form-data; boundary=b0";
  const std::string form =
      "--b0\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"audio.webm\"\r\n\r\n"
      "RIFF-not-decoded-here\r\n--b0--\r\n";
  auto reply = httpRequest("POST", url("/api/ai/transcribe"), headers, form);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["text"], "Bonjour tout le monde");
  EXPECT_EQ(reply.data()["language"], "fr");
  EXPECT_EQ(reply.data()["segments"].size(), 1u);
  EXPECT_EQ(credits(), 10);
  const Request sent = fake().received().back();
  EXPECT_TRUE(sent.path.ends_with("/openai/v1/audio/transcriptions"));
  EXPECT_EQ(sent.header("authorization"), "Bearer sk-voice");
  EXPECT_NE(sent.body.find("RIFF-not-decoded-here"), std::string::npos);
  EXPECT_NE(sent.body.find("name=\"language\"\r\n\r\nfr"), std::string::npos)
      << "French by default";
}

TEST_F(RemoteProviderTest, AnOpenAiKeyBringsItsEmbeddingsAndVectorsOfAnotherSizeAreRefused) {
  auto call = [&](const std::string& method, const std::string& path, const json& body) {
    return httpRequest(method, url(path), keyHeaders(token_), body.is_null() ? "" : body.dump());
  };
  auto note = rest("POST", "/notes", token_,
                   {{"title", "Budget"}, {"content", "Le budget du club de voile."}},
                   {"Prefer: return=representation"});
  rest("POST", "/notes", token_, {{"title", "Recette"}, {"content", "Une tarte aux pommes."}});
  call("POST", "/api/embeddings/queue-all", nullptr);
  EXPECT_EQ(call("POST", "/api/embeddings/process", nullptr).data()["processed"], 2);

  // With a key the user's vectors come from the provider: the built-in ones no longer count.
  setProfile({{"custom_api_key", "sk-embed"}});
  json stats = call("GET", "/api/embeddings/stats", nullptr).data();
  EXPECT_EQ(stats["notesWithEmbeddings"], 0);
  EXPECT_EQ(stats["model"], "openai/text-embedding-3-small-384");
  fake().setEmbeddingSize(100);
  // The next run queues the items again by itself, as their vectors are of the old model.
  EXPECT_EQ(call("POST", "/api/embeddings/process", nullptr).data(),
            json({{"processed", 0}, {"failed", 2}}));
  fake().setEmbeddingSize(384);
  EXPECT_EQ(call("POST", "/api/embeddings/process", nullptr).data()["processed"], 2);
  const json sent = json::parse(fake().received().back().body);
  EXPECT_EQ(sent["dimensions"], 384);
  EXPECT_EQ(fake().received().back().header("authorization"), "Bearer sk-embed");

  json found = call("POST", "/api/search/semantic", {{"query", "budget du club"}}).data();
  EXPECT_EQ(found["model"], "openai/text-embedding-3-small-384");
  ASSERT_FALSE(found["notes"].empty()) << found.dump();
  EXPECT_EQ(found["notes"][0]["id"], note.data()[0]["id"]);
  EXPECT_EQ(credits(), 10);
}

}  // namespace
}  // namespace quill::server::testing
