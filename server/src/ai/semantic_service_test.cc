// The semantic index over HTTP: a user's notes and tasks are queued, indexed ten at a time and
// counted; a search finds the closest of the caller's own items first, never another user's, a
// deleted item or a vector of another model; bad requests get clear errors.
#include "ai/semantic_service.h"

#include "ai/lexical_embedder.h"
#include "rest/values.h"
#include "testing/storage_access.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Each test starts with one signed-up user, and every helper below falls back to this user's
// access token whenever no other token is given.
class SemanticServiceTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("recherche@example.com");
    token_ = session["access_token"];
    userId_ = session["user"]["id"];
  }

  // An empty `token` means the fixture user's token. A null body is sent as an empty string, so
  // GET calls carry no JSON at all.
  HttpReply call(const std::string& method, const std::string& path, const json& body = nullptr,
                 const std::string& token = "") {
    return httpRequest(method, url(path), keyHeaders(token.empty() ? token_ : token),
                       body.is_null() ? "" : body.dump());
  }
  // The `Prefer: return=representation` header makes REST send back the stored row, which is how
  // the generated id is read. A status other than 201 fails the test but still goes on to read the
  // reply.
  std::string addNote(const std::string& title, const std::string& content,
                      const std::string& token = "") {
    auto reply = rest("POST", "/notes", token.empty() ? token_ : token,
                      {{"title", title}, {"content", content}}, {"Prefer: return=representation"});
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.data()[0]["id"];
  }
  // The low threshold of 0.1 and a count of 20 let weak matches through, so the assertions can
  // check both what ranks first and what is absent.
  json search(const std::string& query, const std::string& scope = "both") {
    auto reply = call(
        "POST", "/api/search/semantic",
        {{"query", query}, {"resourceType", scope}, {"matchThreshold", 0.1}, {"matchCount", 20}});
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }

  std::string token_, userId_;
};

// There are 13 notes (budget, recipe and eleven meetings) and one task, 14 items in all. That is
// more than one batch of ten, so the queue needs two runs of process to empty.
TEST_F(SemanticServiceTest, QueuedItemsAreIndexedAndTheClosestOneIsFoundFirst) {
  const std::string budget =
      addNote("Budget prévisionnel", "Le budget de l'entreprise pour l'année prochaine.");
  addNote("Tarte aux pommes", "Éplucher les pommes, étaler la pâte, cuire trente minutes.");
  for (int i = 0; i < 11; ++i)
    addNote("Note " + std::to_string(i), "Réunion d'équipe numéro " + std::to_string(i));
  auto task = rest("POST", "/tasks", token_,
                   {{"title", "Valider le budget"}, {"tags", {"finances"}}},
                   {"Prefer: return=representation"});
  ASSERT_EQ(task.status, 201) << task.body;

  // Nothing has been queued yet, so every note counts as one without a vector.
  json before = call("GET", "/api/embeddings/stats").data();
  EXPECT_EQ(before["totalNotes"], 13);
  EXPECT_EQ(before["notesWithoutEmbeddings"], 13);
  EXPECT_EQ(before["totalTasks"], 1);

  EXPECT_EQ(call("POST", "/api/embeddings/queue-all").data()["queued"], 14);
  EXPECT_EQ(call("POST", "/api/embeddings/queue-all").data()["queued"], 0);  // already queued
  EXPECT_EQ(call("GET", "/api/embeddings/generate").data()["pending"], 14);
  // The 14 queued items drain as 10, then 4, then 0. Each call takes at most ten, and an empty
  // queue still answers 200 with nothing processed.
  EXPECT_EQ(call("POST", "/api/embeddings/process").data(),
            json({{"processed", 10}, {"failed", 0}}));
  EXPECT_EQ(call("POST", "/api/embeddings/process").data()["processed"], 4);
  EXPECT_EQ(call("POST", "/api/embeddings/process").data()["processed"], 0);

  json after = call("GET", "/api/embeddings/stats").data();
  // Once the queue is drained, every item counts as indexed. The model reported is the lexical one
  // because this user holds no OpenAI key.
  EXPECT_EQ(after, json({{"totalNotes", 13},
                         {"notesWithEmbeddings", 13},
                         {"notesWithoutEmbeddings", 0},
                         {"totalTasks", 1},
                         {"tasksWithEmbeddings", 1},
                         {"tasksWithoutEmbeddings", 0},
                         {"pendingQueue", 0},
                         {"model", ai::kLexicalModelId}}));

  // The budget note shares most of its words with the query and so ranks first. The recipe shares
  // none and must stay out even at the 0.1 threshold.
  json found = search("le budget de l'entreprise");
  ASSERT_FALSE(found["notes"].empty());
  EXPECT_EQ(found["notes"][0]["id"], budget);
  EXPECT_EQ(found["notes"][0]["title"], "Budget prévisionnel");
  EXPECT_GT(found["notes"][0]["similarity"].get<double>(), 0.3);
  for (const auto& hit : found["notes"]) EXPECT_NE(hit["title"], "Tarte aux pommes");
  // The one task, "Valider le budget", matches on "budget" and comes back with its tags.
  ASSERT_EQ(found["tasks"].size(), 1u);
  EXPECT_EQ(found["tasks"][0]["tags"], json({"finances"}));
  // totalResults adds the tasks to the notes: here the single task adds 1 to the number of notes
  // found.
  EXPECT_EQ(found["totalResults"], found["notes"].size() + 1);
  // The "note" scope leaves the task list empty even though the task matches.
  EXPECT_TRUE(search("budget", "note")["tasks"].empty());

  // A changed note is indexed again at once when asked, and a deleted one is no longer found.
  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + budget, token_,
                 {{"title", "Vacances"}, {"content", "Plage et soleil en août."}})
                .status,
            204);
  // Asking for one item runs it through the queue at once, so the reply already reports it as
  // processed.
  auto regenerated =
      call("POST", "/api/embeddings/generate", {{"resourceType", "note"}, {"resourceId", budget}});
  EXPECT_EQ(regenerated.data()["processed"], 1) << regenerated.body;
  // The new content now finds the same note id first, so its stored vector was replaced and not
  // added alongside the old one.
  EXPECT_EQ(search("plage soleil")["notes"][0]["id"], budget);
  // Setting deleted_at marks the note as deleted. Its vector may still be in memory, but the hit
  // must be dropped when the hits are read.
  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + budget, token_,
                 {{"deleted_at", "2026-01-01T00:00:00Z"}})
                .status,
            204);
  for (const auto& hit : search("plage soleil")["notes"]) EXPECT_NE(hit["id"], budget);
}

TEST_F(SemanticServiceTest, OnlyTheCallersItemsOfTheCurrentModelAreQueuedAndFound) {
  const json other = signUp("autre@example.com");
  const std::string theirs =
      addNote("Budget secret", "Le budget confidentiel de l'autre.", other["access_token"]);
  // Another user's note answers 404, the same status as an item that does not exist.
  EXPECT_EQ(call("POST", "/api/embeddings/generate",
                 {{"resourceType", "note"}, {"resourceId", theirs}})
                .status,
            404);
  const std::string mine = addNote("Budget", "Le budget du club.");
  // A vector made by another model is neither counted nor compared.
  {
    // This writes straight into storage, outside the service: a vector row for the note in the
    // "note:<id>" key form, tagged with another model's id.
    auto storage = openStorageOf(dir_.path(), database_);
    auto tx = storage->begin();
    const TableDef& vectors = *findTable("embeddings");
    tx->insert(vectors, rowWithDefaults(vectors, {{"id", "note:" + mine},
                                                  {"user_id", userId_},
                                                  {"resource_type", "note"},
                                                  {"resource_id", mine},
                                                  {"model", "older-model"},
                                                  {"vector", "AAAA"}}));
    tx->commit();
  }
  // The stored row belongs to another model, so the note still counts as without a vector and
  // search compares nothing.
  EXPECT_EQ(call("GET", "/api/embeddings/stats").data()["notesWithEmbeddings"], 0);
  EXPECT_TRUE(search("budget")["notes"].empty());
  // queue-all counts the note as missing because its only vector is of another model.
  EXPECT_EQ(call("POST", "/api/embeddings/queue-all").data()["queued"], 1);
  call("POST", "/api/embeddings/process");
  json found = search("budget");
  ASSERT_EQ(found["notes"].size(), 1u);
  EXPECT_EQ(found["notes"][0]["id"], mine);
  EXPECT_EQ(found["model"], ai::kLexicalModelId);

  // The other user's search sees nothing of mine, and REST does not serve the index.
  EXPECT_TRUE(call("POST", "/api/search/semantic", {{"query", "budget"}}, other["access_token"])
                  .data()["notes"]
                  .empty());
  // Neither the vector table nor the AI cache table is served by the generic REST routes.
  EXPECT_EQ(rest("GET", "/embeddings", token_).status, 404);
  EXPECT_EQ(rest("GET", "/ai_cache", token_).status, 404);
}

TEST_F(SemanticServiceTest, BadRequestsAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string method, path;
    json body;
    int status;
  };
  // Each case pairs a request with the status expected; `what` labels the failure message.
  const Case cases[] = {
      {"blank query", "POST", "/api/search/semantic", {{"query", "  "}}, 400},
      {"no query", "POST", "/api/search/semantic", json::object(), 400},
      {"unknown scope",
       "POST",
       "/api/search/semantic",
       {{"query", "a"}, {"resourceType", "x"}},
       400},
      {"threshold above 1",
       "POST",
       "/api/search/semantic",
       {{"query", "a"}, {"matchThreshold", 2}},
       400},
      {"count of 0", "POST", "/api/search/semantic", {{"query", "a"}, {"matchCount", 0}}, 400},
      {"unknown type",
       "POST",
       "/api/embeddings/generate",
       {{"resourceType", "board"}, {"resourceId", "x"}},
       400},
      {"missing item",
       "POST",
       "/api/embeddings/generate",
       {{"resourceType", "task"}, {"resourceId", "nope"}},
       404},
      {"wrong method", "GET", "/api/embeddings/process", nullptr, 405},
      {"unknown endpoint", "POST", "/api/embeddings/everything", nullptr, 404},
  };
  for (const auto& c : cases) {
    auto reply = call(c.method, c.path, c.body);
    EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
    // Every refusal must carry an `error` field. The one exception is a 404 sent with no body, the
    // unknown endpoint, whose body is not checked.
    if (c.status != 404 || c.body.is_object()) {
      EXPECT_TRUE(reply.data().contains("error")) << c.what;
    }
  }
  // Without key headers or a token, the caller check refuses with 401 before the endpoint runs.
  EXPECT_EQ(httpRequest("POST", url("/api/embeddings/process"), keyHeaders(""), "").status, 401);
}

}  // namespace
}  // namespace quill::server::testing
