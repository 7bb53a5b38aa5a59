// The AI endpoints over HTTP with the built-in offline provider: only a signed-in caller is
// answered; each answer spends one credit kept by the server, a repeated request is answered
// from the cache for free, a refused command spends none, an empty balance and the daily limit
// are refused with 429; the answers and the usage figures have the shapes the pages read.
#include "ai/ai_service.h"

#include "testing/storage_access.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Each test runs on a fresh server from ServerTest with one signed-up account, whose token and id
// are used by every call.
class AiServiceTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("ia@example.com");
    token_ = session["access_token"];
    userId_ = session["user"]["id"];
  }

  HttpReply post(const std::string& endpoint, const json& body, const std::string& bearer) {
    return httpRequest("POST", url("/api/ai/" + endpoint), keyHeaders(bearer), body.dump());
  }
  // Reads the balance through the REST profiles endpoint with the user's own token, and expects
  // exactly one row.
  int64_t credits() {
    auto reply = rest("GET", "/profiles?select=ai_credits&id=eq." + userId_, token_);
    return reply.data()[0]["ai_credits"].get<int64_t>();
  }
  // Writes the balance straight into the server's database, bypassing the HTTP API. The commit is
  // what makes the new value visible to the server.
  void setCredits(int64_t credits) {
    auto storage = openStorageOf(dir_.path(), database_);
    auto tx = storage->begin();
    tx->update(*findTable("profiles"), Predicate::leaf(Condition{"id", CompareOp::Eq, {userId_}}),
               {{"ai_credits", credits}});
    tx->commit();
  }

  std::string token_, userId_;
};

TEST_F(AiServiceTest, OnlyASignedInCallerIsAnsweredAndEachAnswerSpendsOneCredit) {
  const json summarize = {{"command", "summarize"},
                          {"text", "Le budget du projet est validé. Il pleut. Le budget couvre "
                                   "le projet jusqu'en juin."},
                          {"context", ""},
                          {"noteTitle", "Projet"}};
  // Neither the anon key alone nor a request without any key headers is a signed-in caller, so
  // both get 401.
  EXPECT_EQ(post("note-command", summarize, "").status, 401);  // the anon key is no session
  EXPECT_EQ(httpRequest("POST", url("/api/ai/note-command"), {"Content-Type: application/json"},
                        summarize.dump())
                .status,
            401);
  // The balance a fresh account starts with.
  EXPECT_EQ(credits(), 10);

  auto reply = post("note-command", summarize, token_);
  ASSERT_EQ(reply.status, 200) << reply.body;
  json answer = reply.data();
  EXPECT_NE(answer["result"].get<std::string>().find("Le budget du projet est validé."),
            std::string::npos);
  EXPECT_EQ(answer["fromCache"], false);
  EXPECT_GT(answer["tokensUsed"].get<int64_t>(), 0);
  EXPECT_EQ(credits(), 9);

  // The same request again comes from the cache and costs nothing.
  json again = post("note-command", summarize, token_).data();
  // The identical body gives the same answer key, so the stored answer comes back with fromCache
  // true.
  EXPECT_EQ(again["fromCache"], true);
  EXPECT_EQ(again["result"], answer["result"]);
  EXPECT_EQ(credits(), 9);

  // Work the offline provider cannot do is refused with a French reason and costs nothing.
  auto refused = post("note-command", {{"command", "rephrase"}, {"text", "Bonjour."}}, token_);
  // An unsupported command gives 422; blank text and malformed JSON give 400; an unknown endpoint
  // gives 404. None of them spends a credit, so the balance stays 9.
  EXPECT_EQ(refused.status, 422);
  EXPECT_NE(refused.data()["error"].get<std::string>().find("fournisseur"), std::string::npos);
  EXPECT_EQ(post("note-command", {{"command", "summarize"}, {"text", "  "}}, token_).status, 400);
  EXPECT_EQ(httpRequest("POST", url("/api/ai/note-command"), keyHeaders(token_), "{oops").status,
            400);
  EXPECT_EQ(post("no-such-thing", json::object(), token_).status, 404);
  EXPECT_EQ(credits(), 9);

  setCredits(1);
  json other = summarize;
  other["text"] = "Le contrat est signé. Le contrat prend effet en mai.";
  // The texts differ, so neither request can be served from the cache. The first takes the last
  // credit; the second is refused, and the balance stays 0.
  EXPECT_EQ(post("note-command", other, token_).status, 200);
  other["text"] = "La réunion est reportée. La réunion aura lieu jeudi.";
  auto empty = post("note-command", other, token_);
  EXPECT_EQ(empty.status, 429);
  EXPECT_NE(empty.data()["message"].get<std::string>().find("Crédits IA épuisés"),
            std::string::npos);
  EXPECT_EQ(credits(), 0);
}

TEST_F(AiServiceTest, AnswersHaveTheShapesThePagesRead) {
  const json task = {{"taskTitle", "Rédiger le rapport annuel"}, {"taskDescription", ""}};
  json subtasks = post("generate-subtasks", task, token_).data();
  ASSERT_TRUE(subtasks["subtasks"].is_array());
  ASSERT_FALSE(subtasks["subtasks"].empty());
  EXPECT_TRUE(subtasks["subtasks"][0]["title"].is_string());
  EXPECT_TRUE(subtasks["subtasks"][0]["description"].is_string());

  json prompts = post("suggest-prompts", task, token_).data();
  ASSERT_EQ(prompts["prompts"].size(), 4u);
  EXPECT_EQ(prompts["prompts"][1]["category"], "testing");

  // Task b's due date of 2026-03-09 is before the given today, 2026-03-11, so it ranks first and
  // is raised to high.
  json ranked = post("prioritize-tasks",
                     {{"today", "2026-03-11"},
                      {"tasks",
                       {{{"id", "a"}, {"title", "Ranger"}, {"status", "todo"}, {"priority", "low"}},
                        {{"id", "b"},
                         {"title", "Payer la facture"},
                         {"status", "todo"},
                         {"priority", "low"},
                         {"due_date", "2026-03-09"}}}}},
                     token_)
                    .data();
  ASSERT_EQ(ranked["prioritized_tasks"].size(), 2u);
  EXPECT_EQ(ranked["prioritized_tasks"][0]["id"], "b");
  EXPECT_EQ(ranked["prioritized_tasks"][0]["order"], 1);
  EXPECT_EQ(ranked["prioritized_tasks"][0]["suggested_priority"], "high");
  EXPECT_TRUE(ranked["overall_strategy"].is_string());

  // Only the unchecked item becomes a task. Its "demain" is resolved against the given today,
  // giving 2026-03-12.
  json extracted = post("note-command",
                        {{"command", "extract-tasks"},
                         {"today", "2026-03-11"},
                         {"text", "Notes\n- [ ] Envoyer le devis demain\n- [x] Fait"}},
                        token_)
                       .data();
  ASSERT_EQ(extracted["result"]["tasks"].size(), 1u);
  EXPECT_EQ(extracted["result"]["tasks"][0]["title"], "Envoyer le devis demain");
  EXPECT_EQ(extracted["result"]["tasks"][0]["due_date"], "2026-03-12");
  // Four fresh answers were paid from the starting 10.
  EXPECT_EQ(credits(), 6);
}

TEST_F(AiServiceTest, ATemplateIsDraftedFromTheProjectsOwnWords) {
  json draft = post("generate-template",
                    {{"projectDescription",
                      "Je veux créer un site web e-commerce avec panier, paiement Stripe, et "
                      "backoffice admin"},
                     {"category", "custom"},
                     {"complexity", "medium"},
                     {"duration", 45}},
                    token_)
                   .data();
  // Besides the name and estimates, the test expects a "web" tag and one "Réaliser : …" task per
  // feature listed in the description, although the category given was "custom".
  EXPECT_EQ(draft["name"], "Créer un site web e-commerce");
  EXPECT_EQ(draft["complexity_estimate"], "medium");
  EXPECT_EQ(draft["duration_estimate"], 45);
  EXPECT_NE(std::find(draft["tags"].begin(), draft["tags"].end(), "web"), draft["tags"].end())
      << "the category recognised in the words";
  std::vector<std::string> titles;
  for (const auto& task : draft["structure"]["tasks"]) titles.push_back(task["title"]);
  for (const char* feature :
       {"Réaliser : panier", "Réaliser : paiement Stripe", "Réaliser : backoffice admin"}) {
    EXPECT_NE(std::find(titles.begin(), titles.end(), feature), titles.end()) << feature;
  }
  EXPECT_FALSE(draft["structure"]["folders"].empty());
  // A blank description is refused with 400 and this exact message.
  auto blank = post("generate-template", {{"projectDescription", "  "}}, token_);
  EXPECT_EQ(blank.status, 400);
  EXPECT_EQ(blank.data()["message"], "Veuillez décrire votre projet") << blank.body;
}

class AiDailyLimitTest : public AiServiceTest {
 protected:
  // Lowers the daily limit to 2 so the third new answer reaches it.
  void configure(ServerConfig& config) const override { config.aiDailyLimit = 2; }
};

TEST_F(AiDailyLimitTest, TheDailyLimitCountsNewAnswersOnlyAndTheFiguresShowIt) {
  auto ask = [&](const std::string& title) {
    return post("generate-subtasks", {{"taskTitle", title}}, token_);
  };
  // The first answer counts 1 toward the limit and leaves 9 credits. The cached repeat is not
  // counted. The second new answer counts 2 and leaves 8. The third is refused because
  // answersToday returns 2, which is at least the limit of 2.
  EXPECT_EQ(ask("Préparer le salon").status, 200);
  EXPECT_EQ(ask("Préparer le salon").status, 200);  // from the cache: not counted
  EXPECT_EQ(ask("Tester l'application").status, 200);
  auto refused = ask("Écrire la documentation");
  EXPECT_EQ(refused.status, 429);
  EXPECT_NE(refused.data()["message"].get<std::string>().find("Limite quotidienne"),
            std::string::npos);
  EXPECT_EQ(credits(), 8);  // the refusal spent nothing

  auto stats = httpRequest("GET", url("/api/ai/stats"), keyHeaders(token_), "");
  ASSERT_EQ(stats.status, 200) << stats.body;
  json figures = stats.data();
  EXPECT_EQ(figures["cacheHits"], 1);
  EXPECT_GT(figures["tokensUsed"].get<int64_t>(), 0);
  // dailyUsed counts only the two fresh answers: 2 of 2 gives 100 percent.
  EXPECT_EQ(figures["rateLimitStats"],
            json({{"dailyUsed", 2}, {"dailyLimit", 2}, {"dailyPercentage", 100}}));
  // Today's row: three answers, two paid with a credit, one from the cache.
  ASSERT_EQ(figures["daily"].size(), 1u) << figures.dump();
  json today = figures["daily"][0];
  EXPECT_EQ(today["day"].get<std::string>().size(), 10u);
  // calls includes the cached repeat, while credits counts only the fresh offline answers. Today's
  // tokens equal the total because every row is from today and the cached row has 0 tokens.
  EXPECT_EQ(today["calls"], 3);
  EXPECT_EQ(today["credits"], 2);
  EXPECT_EQ(today["cacheHits"], 1);
  EXPECT_EQ(today["tokens"], figures["tokensUsed"]);

  // Another user's figures are their own.
  const std::string otherToken = signUp("autre@example.com")["access_token"];
  // A second account has no usage rows, so its figures are zero and its daily list is empty.
  json theirs = httpRequest("GET", url("/api/ai/stats"), keyHeaders(otherToken), "").data();
  EXPECT_EQ(theirs["rateLimitStats"]["dailyUsed"], 0);
  EXPECT_EQ(theirs["tokensUsed"], 0);
  EXPECT_EQ(theirs["daily"], json::array());
  // An empty bearer is not a session, so stats is refused with 401.
  EXPECT_EQ(httpRequest("GET", url("/api/ai/stats"), keyHeaders(""), "").status, 401);
}

}  // namespace
}  // namespace quill::server::testing
