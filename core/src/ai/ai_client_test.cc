// The AI service through the core against the real backend on loopback: a signed-in user's
// summary and spent credit, a refused command's status and reason handed back whole, no
// request at all without a session, and notes the backend took indexed for semantic search.
#include "ai/ai_client.h"

#include <gtest/gtest.h>

#include "bridge/bridge_methods.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

TEST(AiClientTest, AnswersComeBackWholeAndNothingIsSentWithoutASession) {
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  rig.signUpNewUser("ia@example.com");
  MethodTable table;
  registerAiMethods(table, rig.core.ai);
  auto call = [&](const std::string& name, json args) {
    return rig.run(table.call(name, std::move(args)));
  };

  json summary =
      call("ai.noteCommand", {{"command", "summarize"},
                              {"text", "Le devis est envoyé. Le client valide le devis lundi."}});
  ASSERT_EQ(summary["ok"], true) << summary.dump();
  EXPECT_EQ(summary["value"]["status"], 200);
  EXPECT_FALSE(summary["value"]["body"]["result"].get<std::string>().empty());
  BackendResult profile = rig.run(rig.backend.from("profiles").select("ai_credits").execute());
  ASSERT_FALSE(profile.error);
  EXPECT_EQ(profile.data[0]["ai_credits"], 9) << profile.data.dump();

  json refused = call("ai.noteCommand", {{"command", "translate"}, {"text", "Bonjour."}});
  ASSERT_EQ(refused["ok"], true);
  EXPECT_EQ(refused["value"]["status"], 422);
  EXPECT_TRUE(refused["value"]["body"]["error"].is_string());

  rig.run(rig.backend.auth().signOut());
  json signedOut = call("ai.generateSubtasks", {{"taskTitle", "Écrire"}});
  EXPECT_EQ(signedOut["ok"], false);
  EXPECT_EQ(signedOut["error"]["code"], "not_authenticated");
}

TEST(AiClientTest, ANoteTheBackendTookIsIndexedAndFoundBySearch) {
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  rig.signUpNewUser("index@example.com");
  MethodTable table;
  registerAiMethods(table, rig.core.ai);
  auto call = [&](const std::string& name, json args) {
    return rig.run(table.call(name, std::move(args)));
  };

  auto note = rig.run(rig.core.notes.addNote(
      {{"title", "Budget annuel"}, {"content", "Le budget de l'association pour l'année."}},
      std::nullopt, true));
  ASSERT_TRUE(note) << note.error().message;
  // The request to index it is not awaited: a few round trips let it land.
  json stats;
  for (int attempt = 0; attempt < 50; ++attempt) {
    stats = call("embeddings.stats", json::object());
    if (stats["value"]["body"]["notesWithEmbeddings"] == 1) break;
  }
  EXPECT_EQ(stats["value"]["body"]["notesWithEmbeddings"], 1) << stats.dump();

  json found = call("search.semantic", {{"query", "budget de l'association"}});
  ASSERT_EQ(found["value"]["status"], 200) << found.dump();
  ASSERT_EQ(found["value"]["body"]["notes"].size(), 1u);
  EXPECT_EQ(found["value"]["body"]["notes"][0]["id"], (*note)["id"]);
}

}  // namespace
}  // namespace quill
