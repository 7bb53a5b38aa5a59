// FolderStore against a real local database and the real backend on loopback: the hierarchy
// rules, cascading deletion with unfiling, filing links queued and merged (a filing made
// offline survives a synchronisation), and pulls that keep every column of a folder.
#include <gtest/gtest.h>

#include "folders/folder_rules.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Each test gets a new account, its own local database in a temporary directory, and the loopback
// server.
class FolderStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { rig.signUpNewUser("fanny@example.com"); }

  // Sets the fault layer, then runs a connectivity check so the backend's online state reflects
  // the change before the next store call.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // Records a test failure and returns "" when creation fails, so the message shows and the test
  // goes on.
  std::string addFolder(const std::string& name, const std::string& parent = "") {
    json input = {{"name", name}};
    if (!parent.empty()) input["parent_folder_id"] = parent;
    auto id = rig.run(rig.folders.addFolder(input));
    EXPECT_TRUE(id) << (id ? "" : id.error().message);
    return id ? *id : "";
  }
  std::string addNote(const std::string& title) {
    return rig.run(rig.notes.addNote({{"title", title}}, std::nullopt, false))->at("id");
  }
  // Reads every row straight from the backend table, bypassing the local store, to check what was
  // really sent.
  json backendRows(const std::string& table) {
    PostgrestQuery query = rig.backend.from(table);
    query.select("*");
    return rig.run(query.execute()).data;
  }

  // Declared before rig, so the server and directory exist when rig is built and outlive it.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
};

TEST(FolderRulesTest, FindsDescendantsAndRefusesNestingAFolderInItself) {
  std::vector<json> folders = {
      {{"id", "a"}, {"parent_folder_id", nullptr}}, {{"id", "b"}, {"parent_folder_id", "a"}},
      {{"id", "c"}, {"parent_folder_id", "b"}},     {{"id", "x"}, {"parent_folder_id", "y"}},
      {{"id", "y"}, {"parent_folder_id", "x"}},  // a cycle in damaged data must not hang
  };
  // x and y are absent: they are not under a, and the loop between them must not stall the walk.
  EXPECT_EQ(folderAndDescendants(folders, "a"), (std::vector<std::string>{"a", "b", "c"}));
  struct Case {
    const char* folder;
    const char* parent;
    bool refused;
  };
  // a under c is refused because c is a's grandchild, and a under a directly; b or c under a is
  // allowed; a under x is allowed because the x-y loop ends the walk without reaching a.
  for (const auto& c : {Case{"a", "c", true}, Case{"a", "a", true}, Case{"b", "a", false},
                        Case{"c", "a", false}, Case{"a", "x", false}}) {
    EXPECT_EQ(wouldNestInItself(folders, c.folder, c.parent), c.refused)
        << c.folder << " under " << c.parent;
  }
}

TEST_F(FolderStoreTest, MovingAFolderIntoItsGrandchildIsRefused) {
  std::string top = addFolder("Haut");
  std::string child = addFolder("Milieu", top);
  std::string grandchild = addFolder("Bas", child);
  auto moved = rig.run(rig.folders.updateFolder(top, {{"parent_folder_id", grandchild}}));
  ASSERT_FALSE(moved);
  EXPECT_EQ(moved.error().message,
            "Impossible de déplacer un dossier dans l'un de ses sous-dossiers");
  // The refused move left the parent untouched locally.
  EXPECT_TRUE(rig.folders.getFolderById(top)["parent_folder_id"].is_null());
}

TEST_F(FolderStoreTest, DeletingAFolderDeletesItsSubFoldersAndUnfilesEverywhere) {
  std::string top = addFolder("Projets");
  std::string child = addFolder("2026", top);
  std::string grandchild = addFolder("Janvier", child);
  std::string kept = addFolder("Autre");
  std::string note = addNote("Plan");
  // The note is filed in both the grandchild and an unrelated folder, so the deletion must remove
  // exactly one of its links.
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(note, grandchild)));
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(note, kept)));
  ASSERT_TRUE(rig.run(rig.folders.deleteFolder(top)));

  // Only the unrelated folder is still in the published state.
  EXPECT_EQ(rig.folders.state()["folders"].size(), 1u);
  EXPECT_EQ(rig.folders.getNoteFolders(note), json::array({kept}));
  json rows = backendRows("folders");
  for (const auto& row : rows) {
    // On the backend every row except kept has deleted_at set, so the cascade was sent and not
    // only applied locally.
    EXPECT_EQ(row["deleted_at"].is_null(), row["id"] == kept) << row["name"];
  }
  json links = backendRows("note_folders");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["folder_id"], kept);
}

TEST_F(FolderStoreTest, FilingTwiceIsOneLinkAndOfflineFilingsSurviveASynchronisation) {
  std::string folder = addFolder("Classeur");
  std::string filedOnline = addNote("En ligne");
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(filedOnline, folder)));
  // Filing the same note again must not add a second link.
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(filedOnline, folder)));

  setOffline(true);
  std::string filedOffline = addNote("Hors ligne");
  // The offline filing and the removal below are queued locally and reach the backend only on
  // synchronize.
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(filedOffline, folder)));
  rig.run(rig.folders.removeNoteFromFolder(filedOnline, folder));
  setOffline(false);
  json result = rig.run(rig.sync.synchronize());
  EXPECT_EQ(result["ok"], true) << result.dump();

  // After the merge, local state and backend agree: only the offline filing is left.
  EXPECT_EQ(rig.folders.getNoteFolders(filedOffline), json::array({folder}));
  EXPECT_EQ(rig.folders.getNoteFolders(filedOnline), json::array());
  json links = backendRows("note_folders");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["note_id"], filedOffline);
}

TEST_F(FolderStoreTest, PullBringsOtherDevicesFoldersWithEveryColumn) {
  TempDir otherDir;
  // A second rig on the same server and account acts as another device with its own local
  // database.
  CoreRig other{server, otherDir.path()};
  ASSERT_FALSE(
      other.run(other.backend.auth().signInWithPassword("fanny@example.com", "correct horse 1"))
          .error);
  auto id = other.run(other.folders.addFolder({{"name", "Ailleurs"},
                                               {"description", "créé ailleurs"},
                                               {"icon", "Star"},
                                               {"color", "#ef4444"}}));
  ASSERT_TRUE(id);
  std::string note = other.run(other.notes.addNote({{"title", "n"}}, std::nullopt, true))->at("id");
  ASSERT_TRUE(other.run(other.folders.addNoteToFolder(note, *id)));

  // The pull must keep description, icon and color, mark the folder synced, and bring the filing
  // link along.
  rig.run(rig.sync.synchronize());
  json folder = rig.folders.getFolderById(*id);
  EXPECT_EQ(folder["description"], "créé ailleurs");
  EXPECT_EQ(folder["icon"], "Star");
  EXPECT_EQ(folder["color"], "#ef4444");
  EXPECT_EQ(folder["synced"], true);
  EXPECT_EQ(rig.folders.getNoteFolders(note), json::array({*id}));
}

TEST_F(FolderStoreTest, FoldersWhoseQueueWasClearedAreStillSent) {
  setOffline(true);
  // Clearing the queue drops this creation's entry, so only the requeue of unsynced folders in
  // syncFolders can send it.
  std::string id = addFolder("Oubliée");
  ASSERT_TRUE(rig.queue.clear());
  setOffline(false);
  rig.run(rig.folders.syncFolders());
  json rows = backendRows("folders");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["id"], id);
  EXPECT_EQ(rig.folders.getFolderById(id)["synced"], true);
}

}  // namespace
}  // namespace quill
