// Project templates between cores on the real server: applying one creates its folders, tasks
// and notes in one local transaction (all or nothing) and the backend counts the use; others'
// public templates form the catalogue, read-only here but copied or applied; exports import
// back equal, and a hostile document is refused or trimmed; favourites set offline are sent.
#include "templates/template_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>

#include "templates/template_favorite_store.h"
#include "templates/template_rules.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Fixture template: the name is padded with spaces so trimming can be checked, "Maquettes" sets no
// priority, status or tags so the defaults show, "API" sets its own priority and status, and
// "Tests" carries its own tags in place of the template's ["web"].
json sprintTemplate() {
  return {{"name", "  Sprint  "},
          {"category", "web"},
          {"tags", {"web"}},
          {"structure",
           {{"folders", {{{"name", "Design"}}, {{"name", "Code"}, {"description", "Sources"}}}},
            {"tasks",
             {{{"title", "Maquettes"}},
              {{"title", "API"}, {"priority", "high"}, {"status", "in-progress"}},
              {{"title", "Tests"}, {"tags", {"qa"}}}}},
            {"notes", {{{"title", "Cahier des charges"}, {"content", "# Objectifs"}}}},
            {"checklist", json::array()}}}};
}

// Each test gets a fresh server, temporary folder and core, and SetUp signs one user in and keeps
// its id in idA so ownership of copies and imports can be checked.
class TemplateStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { idA = rig.signUpNewUser("author@example.com"); }

  // The failure is recorded without stopping the test, and an empty json is handed back so the
  // caller's checks fail on their own.
  json add(const json& input) {
    auto made = rig.run(rig.core.templates.addTemplate(input));
    EXPECT_TRUE(made) << made.error().message;
    return made.value_or(json());
  }
  // Every row of one local table, read straight from the rig's database.
  static std::vector<json> local(CoreRig& rig, const std::string& table) {
    return *rig.db.all(table);
  }

  TestServer server;
  TempDir dir;
  // Declared after server and dir because members are built in declaration order and the rig's
  // initialiser uses both.
  CoreRig rig{server, dir.path()};
  std::string idA;
};

TEST_F(TemplateStoreTest, ApplyingCreatesEverythingFiledAndTheBackendCountsTheUse) {
  const json sprint = add(sprintTemplate());
  // The template's "  Sprint  " comes back as "Sprint".
  EXPECT_EQ(sprint["name"], "Sprint") << "stored trimmed";
  const std::string parent = *rig.run(rig.folders.addFolder({{"name", "Client"}}));

  // Applying under `parent` should give 2 folders, 3 tasks and 1 note, and every created folder
  // should be filed under `parent`.
  auto applied = rig.run(rig.core.templates.applyTemplate(sprint["id"], parent));
  ASSERT_TRUE(applied) << applied.error().message;
  EXPECT_EQ((*applied)["folders"].size(), 2u);
  EXPECT_EQ((*applied)["taskCount"], 3);
  EXPECT_EQ((*applied)["noteCount"], 1);
  for (const auto& folder : (*applied)["folders"]) EXPECT_EQ(folder["parent_folder_id"], parent);

  std::map<std::string, json> tasks;
  // Rows are keyed by title so each of the three template tasks can be checked on its own.
  for (auto& task : local(rig, "tasks")) tasks[task["title"]] = task;
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks["Maquettes"]["priority"], "medium");
  EXPECT_EQ(tasks["Maquettes"]["status"], "todo");
  EXPECT_EQ(tasks["Maquettes"]["tags"], json({"web"})) << "the template's tags by default";
  EXPECT_EQ(tasks["API"]["status"], "in-progress");
  EXPECT_EQ(tasks["Tests"]["tags"], json({"qa"}));
  // Every task, and the note below, is linked to the parent folder passed to applyTemplate.
  for (auto& [title, task] : tasks) {
    EXPECT_EQ(rig.core.folders.getTaskFolders(task["id"]), json({parent})) << title;
  }
  const json note = local(rig, "notes").at(0);
  EXPECT_EQ(rig.core.folders.getNoteFolders(note["id"]), json({parent}));

  // One synchronisation has to empty the task queue, put the tasks on the backend, raise the
  // backend's usage_count to 1 and mark the local usage row as synced.
  rig.run(rig.sync.synchronize());
  EXPECT_TRUE(rig.queued("task").empty());
  EXPECT_EQ(rig.backendRow("tasks", tasks["API"]["id"])["title"], "API");
  EXPECT_EQ(rig.backendRow("project_templates", sprint["id"])["usage_count"], 1);
  EXPECT_EQ(rig.localRecord("project_templates", sprint["id"])->at("usage_count"), 1)
      << "the pull after the replay brings the counted use";
  EXPECT_EQ(local(rig, TemplateStore::kUsageTable).at(0)["synced"], true);
}

// A failure part-way through an apply must roll back every row and queued change, and must not
// count a use.
TEST_F(TemplateStoreTest, AFailedApplyLeavesNothingBehind) {
  const json sprint = add(sprintTemplate());
  {
    // The trigger is installed through a second connection to the core's own database file, so
    // every insert into notes aborts and the apply fails at the note.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "QuillmarkDB.sqlite").c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "CREATE TRIGGER full_disk BEFORE INSERT ON notes BEGIN "
                           "SELECT RAISE(ABORT, 'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  auto applied = rig.run(rig.core.templates.applyTemplate(sprint["id"], ""));
  // Folders and tasks written by the same failed apply must be gone as well, with nothing queued
  // and usage_count still 0.
  ASSERT_FALSE(applied);
  EXPECT_TRUE(local(rig, "folders").empty());
  EXPECT_TRUE(local(rig, "tasks").empty());
  EXPECT_TRUE(local(rig, TemplateStore::kUsageTable).empty());
  EXPECT_TRUE(rig.queued("folder").empty());
  EXPECT_TRUE(rig.queued("task").empty());
  EXPECT_EQ(rig.localRecord("project_templates", sprint["id"])->at("usage_count"), 0);
  EXPECT_TRUE(rig.queued("template_usage").empty());
}

TEST_F(TemplateStoreTest, OthersPublicTemplatesAreReadOnlyButCopiedAndApplied) {
  // A second core on the same server publishes one public template and one private template, then
  // synchronises them.
  TempDir otherDir;
  CoreRig other{server, otherDir.path()};
  other.signUpNewUser("publisher@example.com");
  json published = sprintTemplate();
  published["is_public"] = true;
  const std::string sharedId = (*other.run(other.core.templates.addTemplate(published)))["id"];
  other.run(other.core.templates.addTemplate({{"name", "Privé"}}));
  other.run(other.sync.synchronize());

  // The catalogue must list each id once, include the shared template and at least 4 predefined
  // ones, and leave out the private template, so its size is exactly official + 1.
  rig.run(rig.core.templates.fetchTemplates());
  const json catalogue = rig.core.templates.catalogueState()["templates"];
  std::set<std::string> listed;
  int official = 0;
  for (const auto& entry : catalogue) {
    listed.insert(entry["id"]);
    official += entry["is_predefined"] == true;
  }
  EXPECT_EQ(listed.size(), catalogue.size());
  EXPECT_TRUE(listed.count(sharedId)) << catalogue;
  EXPECT_GE(official, 4) << "the official set is listed whole";
  EXPECT_EQ(catalogue.size(), official + 1u) << "the other user's private template is not";
  // Others' templates never appear among the user's own templates.
  EXPECT_TRUE(rig.core.templates.state()["templates"].empty());

  // Editing someone else's template is refused as if it did not exist.
  auto edited = rig.run(rig.core.templates.updateTemplate(sharedId, {{"name", "Pris"}}));
  ASSERT_FALSE(edited);
  EXPECT_EQ(edited.error().message, "Template not found");
  // The copy belongs to idA, is private, starts at usage_count 0 and has " (Copy)" added to its
  // name.
  auto copy = rig.run(rig.core.templates.duplicateTemplate(sharedId));
  ASSERT_TRUE(copy) << copy.error().message;
  EXPECT_EQ((*copy)["name"], "Sprint (Copy)");
  EXPECT_EQ((*copy)["user_id"], idA);
  EXPECT_EQ((*copy)["is_public"], false);
  EXPECT_EQ((*copy)["usage_count"], 0);
  // The other user's template can be applied directly, and after synchronising the publisher's
  // backend row counts the use.
  ASSERT_TRUE(rig.run(rig.core.templates.applyTemplate(sharedId, "")));
  rig.run(rig.sync.synchronize());
  EXPECT_EQ(other.backendRow("project_templates", sharedId)["usage_count"], 1);
}

TEST_F(TemplateStoreTest, ExportsImportBackAndHostileDocumentsAreRefusedOrTrimmed) {
  json input = sprintTemplate();
  input["description"] = "Deux semaines";
  input["complexity_estimate"] = "complex";
  input["duration_estimate"] = 14;
  const json original = add(input);
  // The export leaves out "id" and is indented by two spaces, as the search for "\n  \"category\""
  // checks.
  const std::string text = *rig.core.templates.exportTemplate(original["id"]);
  EXPECT_EQ(text.find("\"id\""), std::string::npos);
  EXPECT_NE(text.find("\n  \"category\": \"web\""), std::string::npos) << text;

  // The import gets a new id, and every listed field, including icon and color that the input
  // never set, must equal the original.
  auto imported = rig.run(rig.core.templates.importTemplate(text));
  ASSERT_TRUE(imported) << imported.error().message;
  EXPECT_NE((*imported)["id"], original["id"]);
  for (const char* field : {"name", "description", "category", "structure", "tags",
                            "complexity_estimate", "duration_estimate", "icon", "color"}) {
    EXPECT_EQ((*imported)[field], original[field]) << field;
  }

  // Each document with whether import must accept it: plain text, a missing or non-object
  // structure, a task without a title, an unknown priority and a non-numeric-safe name are
  // refused, while the last one carries fields the importer has to drop or reset.
  const struct {
    const char* document;
    bool accepted;
  } cases[] = {
      {"not json", false},
      {R"({"name": "Sans structure", "category": "web"})", false},
      {R"({"name": "x", "category": "web", "structure": "x"})", false},
      {R"({"name": "x", "category": "web", "structure": {"tasks": [{"priority": "high"}]}})",
       false},
      {R"({"name": "x", "category": "web", "structure": {"tasks": [{"title": "t", "priority":
          "urgent"}]}})",
       false},
      {R"({"name": 5, "category": "web", "structure": {}})", false},
      {R"({"name": "Piégé", "category": "web", "structure": {"folders": [], "evil": 1},
          "is_predefined": true, "usage_count": 99, "user_id": "someone", "icon": "<img>",
          "is_public": true, "extra": {"a": 1}})",
       true},
  };
  // For an accepted document, owner and server-side fields are reset: not predefined, not public,
  // usage 0, owned by idA, icon back to "FileText", and unknown keys dropped both at the top and
  // inside structure.
  for (const auto& c : cases) {
    auto result = rig.run(rig.core.templates.importTemplate(c.document));
    ASSERT_EQ(result.has_value(), c.accepted) << c.document;
    if (!result) continue;
    EXPECT_EQ((*result)["is_predefined"], false);
    EXPECT_EQ((*result)["is_public"], false);
    EXPECT_EQ((*result)["usage_count"], 0);
    EXPECT_EQ((*result)["user_id"], idA);
    EXPECT_EQ((*result)["icon"], "FileText");
    EXPECT_FALSE(result->contains("extra"));
    EXPECT_FALSE((*result)["structure"].contains("evil"));
  }
}

TEST_F(TemplateStoreTest, AFavouriteSetOfflineIsSentAndRemovedAgain) {
  const json sprint = add(sprintTemplate());
  // Going offline and then checking connectivity lets the backend notice the change before the
  // toggle.
  rig.faults.setOffline(true);
  rig.run(rig.backend.checkConnectivity());
  // Offline, the toggle still succeeds locally and leaves exactly one favourite change queued.
  auto favoured = rig.run(rig.core.templateFavorites.toggleFavorite(sprint["id"]));
  ASSERT_TRUE(favoured) << favoured.error().message;
  EXPECT_EQ((*favoured)["favorited"], true);
  EXPECT_EQ(rig.queued("template_favorite").size(), 1u);

  // Back online, a synchronisation sends the queued favourite, and the backend row names the
  // template.
  rig.faults.setOffline(false);
  rig.run(rig.backend.checkConnectivity());
  rig.run(rig.sync.synchronize());
  const json listed = rig.core.templateFavorites.state()["templateFavorites"];
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(rig.backendRow("template_favorites", listed[0]["id"])["template_id"], sprint["id"]);

  // A second toggle removes the favourite, and its backend row is gone without another
  // synchronisation being run.
  EXPECT_EQ((*rig.run(rig.core.templateFavorites.toggleFavorite(sprint["id"])))["favorited"],
            false);
  EXPECT_TRUE(rig.backendRow("template_favorites", listed[0]["id"]).is_null());
}

}  // namespace
}  // namespace quill
