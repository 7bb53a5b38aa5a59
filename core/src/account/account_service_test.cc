// The account service against the real backend on loopback: the profile and its change event,
// the overview's counts, the password change checked by the backend, the activity history and
// sign-in trail, the export of unsynced local data, and the deletion of an account (backend
// first; then its local records and queue entries, another account's left untouched).
#include "account/account_service.h"

#include <gtest/gtest.h>

#include "account/owned_records.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Signed up in SetUp and used again by the later sign-ins.
constexpr const char* kEmail = "lea@example.com";
// The tests also try it as the new password, which the backend refuses because it matches the old
// one.
constexpr const char* kPassword = "correct horse 1";  // CoreRig's sign-up password

class AccountServiceTest : public ::testing::Test {
 protected:
  // Each test starts with a freshly signed-up, signed-in user, whose id is kept in userId.
  void SetUp() override { userId = rig.signUpNewUser(kEmail); }

  // After fault injection is toggled, checkConnectivity runs so that the backend client notices
  // the change before the next call.
  void setOffline(bool offline) {
    rig.faults.setOffline(offline);
    rig.run(rig.backend.checkConnectivity());
  }
  // The rows are inserted straight on the backend, bypassing the local stores. The overview and
  // the listings read them from there.
  void insertRows(const std::string& table, json rows) {
    PostgrestQuery query = rig.backend.from(table);
    query.insert(std::move(rows));
    BackendResult result = rig.run(query.execute());
    ASSERT_FALSE(result.error) << table << ": " << result.error->message;
  }
  std::string addNote(const std::string& title) {
    // Returns the id of the note the notes store created.
    return rig.run(rig.notes.addNote({{"title", title}}, std::nullopt, true))->at("id");
  }
  bool signIn(const std::string& email, const std::string& password) {
    // Each attempt, failed or not, lands in the sign-in trail, as the listing test relies on.
    return !rig.run(rig.backend.auth().signInWithPassword(email, password)).error;
  }
  size_t eventCount(const std::string& name) const { return rig.eventsNamed(name).size(); }

  // Members are built in declaration order, so server and dir exist before rig uses them, and they
  // are destroyed after it.
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  // account refers into rig, so it must be declared after rig.
  AccountService& account = rig.core.account;
  std::string userId;
};

TEST_F(AccountServiceTest, ProfileShowsCreditsAndWhetherAnOwnKeyIsSet) {
  auto profile = rig.run(account.getProfile());
  ASSERT_TRUE(profile) << profile.error().message;
  // A new profile carries 10 credits and no key. The first read announces it once.
  EXPECT_EQ(*profile, json({{"email", kEmail}, {"ai_credits", 10}, {"has_own_ai_key", false}}));
  ASSERT_EQ(eventCount("account.profileChanged"), 1u);
  rig.run(account.getProfile());
  EXPECT_EQ(eventCount("account.profileChanged"), 1u) << "an unchanged profile is not announced";

  PostgrestQuery setKey = rig.backend.from("profiles");
  // The key is set straight on the backend. The profile then shows only true, and the key text
  // appears nowhere in its dump.
  setKey.update({{"custom_api_key", "sk-own-key"}}).eq("id", userId);
  ASSERT_FALSE(rig.run(setKey.execute()).error);
  profile = rig.run(account.getProfile());
  EXPECT_EQ(*profile, json({{"email", kEmail}, {"ai_credits", 10}, {"has_own_ai_key", true}}));
  EXPECT_EQ(profile->dump().find("sk-own-key"), std::string::npos);
  EXPECT_EQ(rig.eventsNamed("account.profileChanged").back().payload, *profile);

  setOffline(true);
  // Offline, the read fails with kOffline. Signed out, it answers null, and the event carries null
  // because that differs from the last answer.
  EXPECT_EQ(rig.run(account.getProfile()).error().code, ErrorCode::kOffline);
  setOffline(false);
  rig.run(rig.backend.auth().signOut());
  EXPECT_EQ(*rig.run(account.getProfile()), nullptr);
  EXPECT_EQ(rig.eventsNamed("account.profileChanged").back().payload, nullptr);
}

TEST_F(AccountServiceTest, OverviewCountsTheTasksAndNotesNotDeleted) {
  // n3 has a deleted_at, so only two notes count.
  insertRows("notes", json::array({{{"id", "n1"}, {"user_id", userId}, {"title", "Une"}},
                                   {{"id", "n2"}, {"user_id", userId}, {"title", "Deux"}},
                                   {{"id", "n3"},
                                    {"user_id", userId},
                                    {"title", "Supprimée"},
                                    {"deleted_at", "2026-01-01T00:00:00Z"}}}));
  insertRows("tasks", json::array({{{"id", "t1"}, {"user_id", userId}, {"title", "Tâche"}}}));
  auto overview = rig.run(account.getOverview());
  ASSERT_TRUE(overview) << overview.error().message;
  EXPECT_EQ((*overview)["email"], kEmail);
  EXPECT_EQ((*overview)["email_confirmed"], true);
  EXPECT_TRUE((*overview)["created_at"].is_string());
  EXPECT_EQ((*overview)["note_count"], 2);
  EXPECT_EQ((*overview)["task_count"], 1);

  rig.run(rig.backend.auth().signOut());
  EXPECT_EQ(rig.run(account.getOverview()).error().code, ErrorCode::kNotAuthenticated);
}

TEST_F(AccountServiceTest, PasswordChangeNeedsTheCurrentPassword) {
  struct Case {
    const char* current;
    const char* next;
    ErrorCode code;
    const char* message;
  };
  // Each case is refused at a different point. An empty current password is refused locally. A
  // wrong one gets the French message mapped from the backend's code. The same password keeps the
  // backend's own message.
  const Case refused[] = {
      {"", "Nouveau-passe-1", ErrorCode::kInvalidArgs, "Le mot de passe actuel est requis"},
      {"pas le bon", "Nouveau-passe-1", ErrorCode::kBackend,
       "Le mot de passe actuel est incorrect"},
      {kPassword, kPassword, ErrorCode::kBackend,
       "New password should be different from the old password."},
  };
  for (const auto& c : refused) {
    auto result = rig.run(account.changePassword(c.current, c.next));
    ASSERT_FALSE(result) << c.current;
    EXPECT_EQ(result.error().code, c.code) << c.current;
    EXPECT_EQ(result.error().message, c.message);
  }
  auto changed = rig.run(account.changePassword(kPassword, "Nouveau-passe-1"));
  ASSERT_TRUE(changed) << changed.error().message;
  // After the change, the session stays, the old password stops working and the new one signs in.
  EXPECT_TRUE(rig.backend.auth().getSession()) << "the session that changed it stays";
  EXPECT_FALSE(signIn(kEmail, kPassword));
  EXPECT_TRUE(signIn(kEmail, "Nouveau-passe-1"));
}

TEST_F(AccountServiceTest, ActivitiesAndSignInsComeNewestFirst) {
  // created_at does not follow insertion order (a1 first day, a3 second, a2 third), so the
  // expected a2, a3, a1 can come only from sorting.
  insertRows("user_activities", json::array({{{"id", "a1"},
                                              {"user_id", userId},
                                              {"activity_type", "login"},
                                              {"created_at", "2026-01-01T10:00:00Z"}},
                                             {{"id", "a2"},
                                              {"user_id", userId},
                                              {"activity_type", "login"},
                                              {"is_suspicious", true},
                                              {"metadata", {{"reason", "new country"}}},
                                              {"created_at", "2026-01-03T10:00:00Z"}},
                                             {{"id", "a3"},
                                              {"user_id", userId},
                                              {"activity_type", "data_exported"},
                                              {"created_at", "2026-01-02T10:00:00Z"}}}));
  const auto ids = [](const Result<json>& rows) {
    std::vector<std::string> found;
    for (const auto& row : *rows) found.push_back(row["id"]);
    return found;
  };
  auto all = rig.run(account.listActivities(20, std::nullopt, false));
  ASSERT_TRUE(all) << all.error().message;
  EXPECT_EQ(ids(all), (std::vector<std::string>{"a2", "a3", "a1"}));
  EXPECT_EQ((*all)[0]["metadata"]["reason"], "new country");
  // Limit 2 keeps the two newest. The type "login" drops a3, and the flagged-only listing keeps a2
  // alone.
  EXPECT_EQ(ids(rig.run(account.listActivities(2, std::nullopt, false))),
            (std::vector<std::string>{"a2", "a3"}));
  EXPECT_EQ(ids(rig.run(account.listActivities(20, "login", false))),
            (std::vector<std::string>{"a2", "a1"}));
  EXPECT_EQ(ids(rig.run(account.listActivities(20, std::nullopt, true))),
            (std::vector<std::string>{"a2"}));
  // 0 and 201 lie just outside 1..200.
  for (int64_t limit : {0, 201}) {
    EXPECT_EQ(rig.run(account.listActivities(limit, std::nullopt, false)).error().code,
              ErrorCode::kInvalidArgs);
  }

  // One failed sign-in followed by a successful one gives, newest first, success and then
  // invalid_credentials.
  EXPECT_FALSE(signIn(kEmail, "pas le bon"));
  EXPECT_TRUE(signIn(kEmail, kPassword));
  auto signIns = rig.run(account.listSignIns(10));
  ASSERT_TRUE(signIns) << signIns.error().message;
  ASSERT_EQ(signIns->size(), 2u);
  EXPECT_EQ((*signIns)[0]["status"], "success");
  EXPECT_EQ((*signIns)[1]["failure_reason"], "invalid_credentials");
  EXPECT_EQ((*signIns)[0]["ip_address"], "127.0.0.1");
}

TEST_F(AccountServiceTest, ExportReadsTheLocalCopyOffline) {
  setOffline(true);
  // The note made offline is still unsent, yet it is exported, because the export reads the local
  // copy.
  rig.run(rig.notes.addNote({{"title", "Pas encore envoyée"}}, std::nullopt, false));
  auto files = account.exportData("json");
  ASSERT_TRUE(files) << files.error().message;
  json document = json::parse((*files)[0]["content"].get<std::string>());
  ASSERT_EQ(document["notes"].size(), 1u);
  EXPECT_EQ(document["notes"][0]["title"], "Pas encore envoyée");
  EXPECT_EQ(document["user"]["email"], kEmail);
  auto progress = rig.eventsNamed("account.exportProgress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back().payload["done"], progress.back().payload["total"]);
}

// Every local record that names `owner`, in any table, and the owner's queue entries.
size_t localTracesOf(CoreRig& rig, const std::string& owner) {
  // Counts through ownedTables and ownedRecords, then adds the owner's queue entries. Both results
  // are dereferenced without a check.
  size_t traces = 0;
  for (const auto& table : ownedTables()) traces += ownedRecords(rig.db, table, owner)->size();
  return traces + rig.queue.entriesOf(owner)->size();
}

TEST_F(AccountServiceTest, DeletionRemovesTheAccountThenItsLocalTraces) {
  // Another account on this device, with a note sent and one still waiting.
  rig.run(rig.backend.auth().signOut());
  std::string otherId = rig.signUpNewUser("other@example.com");
  addNote("La sienne");
  setOffline(true);
  rig.run(rig.notes.addNote({{"title", "La sienne, pas envoyée"}}, std::nullopt, false));
  setOffline(false);
  rig.run(rig.backend.auth().signOut());
  // Taken after signing out, so it can later be compared with the count after the other account's
  // deletion.
  const size_t otherTraces = localTracesOf(rig, otherId);
  // More than two traces, so the untouched check compares a real set of records.
  ASSERT_GT(otherTraces, 2u);

  ASSERT_TRUE(signIn(kEmail, kPassword));
  std::string noteId = addNote("Ma note");
  auto folderId = rig.run(rig.folders.addFolder({{"name", "Dossier"}}));
  ASSERT_TRUE(folderId);
  ASSERT_TRUE(rig.run(rig.folders.addNoteToFolder(noteId, *folderId)));
  ASSERT_TRUE(rig.run(rig.tags.getOrCreateTag("urgent", "#f00")));
  setOffline(true);
  rig.run(rig.notes.addNote({{"title", "Pas envoyée"}}, std::nullopt, false));
  const size_t ownTraces = localTracesOf(rig, userId);
  ASSERT_GT(ownTraces, 5u);

  // The lowercase phrase is refused because the confirmation must match exactly.
  auto wrong = rig.run(account.deleteAccount("supprimer mon compte"));
  EXPECT_EQ(wrong.error().code, ErrorCode::kInvalidArgs);
  EXPECT_EQ(wrong.error().message, "Le texte de confirmation ne correspond pas");
  // Offline, the deletion fails before anything local changes, and the session stays.
  auto offline = rig.run(account.deleteAccount("SUPPRIMER MON COMPTE"));
  EXPECT_EQ(offline.error().code, ErrorCode::kOffline);
  EXPECT_EQ(localTracesOf(rig, userId), ownTraces) << "nothing local goes before the backend";
  EXPECT_TRUE(rig.backend.auth().getSession());

  setOffline(false);
  // Clearing the recorded events keeps only those from the successful deletion for the checks
  // below.
  rig.recorded.clear();
  auto deleted = rig.run(account.deleteAccount("SUPPRIMER MON COMPTE"));
  ASSERT_TRUE(deleted) << deleted.error().message;
  EXPECT_EQ(localTracesOf(rig, userId), 0u);
  // Only this account's traces go; the other account's count is unchanged.
  EXPECT_EQ(localTracesOf(rig, otherId), otherTraces);
  EXPECT_FALSE(rig.backend.auth().getSession());
  // The store reload emits notes.changed, and ending the session emits SIGNED_OUT.
  ASSERT_FALSE(rig.eventsNamed("notes.changed").empty());
  EXPECT_EQ(rig.eventsNamed("auth.changed").back().payload["event"], "SIGNED_OUT");
  EXPECT_EQ(rig.notes.state()["notes"], json::array());
  EXPECT_FALSE(signIn(kEmail, kPassword)) << "the account is gone from the backend";
  // With the session ended, a third call passes the phrase check and then fails as not
  // authenticated.
  EXPECT_EQ(rig.run(account.deleteAccount("SUPPRIMER MON COMPTE")).error().code,
            ErrorCode::kNotAuthenticated);
}

}  // namespace
}  // namespace quill
