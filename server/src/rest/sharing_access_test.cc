// Access through shares, over HTTP: what each share permission lets the shared-with user do to
// the owner's note or task, revocation, shares of resources one does not own, and comments
// following the resource's readers. Real server on loopback, both storage engines.
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Writes that send this header return their rows, so the tests count those rows: a write the
// access rules filter out shows up as an empty array, and the expectations below assume exactly
// that.
constexpr const char* kRepresentation = "Prefer: return=representation";

// User A, the sharer, owns the notes and tasks and grants shares; user B is the one they are
// shared with.
class SharingAccessTest : public TwoUserTest {
 protected:
  SharingAccessTest() : TwoUserTest("sharer@example.com", "shared@example.com") {}

  // Both the id and the title "first" are fixed by the caller. An ASSERT inside a void helper only
  // returns from the helper, so the test that called it carries on after a failed creation.
  void create(const std::string& table, const std::string& id, const std::string& token) {
    const auto reply = rest("POST", "/" + table, token, {{"id", id}, {"title", "first"}});
    ASSERT_EQ(reply.status, 201) << reply.body;
  }

  // Shares the resource with user B. An empty shareId leaves the id out of the row; the reply is
  // returned so callers can check rejections as well as successes.
  HttpReply share(const std::string& type, const std::string& resource,
                  const std::string& permission, const std::string& token,
                  const std::string& shareId = "") {
    json row = {{"resource_type", type},
                {"resource_id", resource},
                {"shared_with_user_id", idB_},
                {"permission", permission}};
    if (!shareId.empty()) row["id"] = shareId;
    return rest("POST", "/shares", token, row, {kRepresentation});
  }

  // The resource as its owner sees it (empty when gone).
  json ownersView(const std::string& table, const std::string& id) {
    // Always read with A's token, the owner's, so the result shows the stored row whatever B is
    // allowed to see.
    return rest("GET", "/" + table + "?select=title,user_id&id=eq." + id, tokenA_).data();
  }
};

// Read grants only reading, write adds PATCH, and admin adds DELETE. Every case runs on both notes
// and tasks, with its own row id such as "task-write".
TEST_F(SharingAccessTest, EachPermissionGrantsItsVerbsOnly) {
  const struct {
    const char* permission;
    bool changes;
    bool removes;
  } cases[] = {{"read", false, false}, {"write", true, false}, {"admin", true, true}};
  for (const auto& [table, type] : {std::pair{"notes", "note"}, std::pair{"tasks", "task"}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(table) + " shared for " + c.permission);
      const std::string id = std::string(type) + "-" + c.permission;
      const std::string byId = "/" + std::string(table) + "?id=eq." + id;
      create(table, id, tokenA_);
      ASSERT_EQ(share(type, id, c.permission, tokenA_).status, 201);

      // Every permission level grants reading: through the table, through its decrypted view, and
      // in an exact count whose content-range "0-0/1" means row 0 of a total of 1.
      EXPECT_EQ(rest("GET", byId, tokenB_).data().size(), 1u) << "read";
      EXPECT_EQ(
          rest("GET", "/" + std::string(table) + "_decrypted?id=eq." + id, tokenB_).data().size(),
          1u)
          << "read through the view";
      EXPECT_EQ(rest("GET", byId + "&select=id", tokenB_, nullptr, {"Prefer: count=exact"})
                    .header("content-range"),
                "0-0/1");

      // With read permission the PATCH matches no row and returns an empty array, so the owner
      // still sees "first".
      const auto patched = rest("PATCH", byId, tokenB_, {{"title", "edited"}}, {kRepresentation});
      EXPECT_EQ(patched.data().size(), c.changes ? 1u : 0u) << patched.body;
      EXPECT_EQ(ownersView(table, id)[0]["title"], c.changes ? "edited" : "first");

      // Even with write or admin permission, handing the row to oneself is refused with 403. With
      // read permission the row is simply not matched, so only the owner check after this covers
      // that case.
      const auto takeover = rest("PATCH", byId, tokenB_, {{"user_id", idB_}});
      if (c.changes) {
        EXPECT_EQ(takeover.status, 403) << takeover.body;
      }
      EXPECT_EQ(ownersView(table, id)[0]["user_id"], idA_) << "the owner never changes";
      // An upsert that names the owner's id as user_id is refused with 403 at every permission
      // level.
      EXPECT_EQ(rest("POST", "/" + std::string(table), tokenB_, {{"id", id}, {"user_id", idA_}},
                     {"Prefer: resolution=merge-duplicates"})
                    .status,
                403)
          << "no upsert as the owner";

      // Only admin removes the row. For the other levels the DELETE matches nothing and the
      // owner's view still has the row.
      const auto removed = rest("DELETE", byId, tokenB_, nullptr, {kRepresentation});
      EXPECT_EQ(removed.data().size(), c.removes ? 1u : 0u) << removed.body;
      EXPECT_EQ(ownersView(table, id).size(), c.removes ? 0u : 1u);
    }
  }
}

// B can read the share row but cannot change or delete it; both attempts return empty arrays. B
// keeps reading the note until A deletes the share.
TEST_F(SharingAccessTest, OnlyTheOwnerManagesAShareAndRevokingEndsAccess) {
  create("notes", "n1", tokenA_);
  ASSERT_EQ(share("note", "n1", "read", tokenA_, "s1").status, 201);
  EXPECT_EQ(rest("GET", "/shares?id=eq.s1", tokenB_).data().size(), 1u) << "shared user sees it";
  EXPECT_EQ(rest("PATCH", "/shares?id=eq.s1", tokenB_, {{"permission", "admin"}}, {kRepresentation})
                .data(),
            json::array())
      << "no self-promotion";
  EXPECT_EQ(rest("DELETE", "/shares?id=eq.s1", tokenB_, nullptr, {kRepresentation}).data(),
            json::array());
  EXPECT_EQ(rest("GET", "/notes?id=eq.n1", tokenB_).data().size(), 1u);

  // Without a Prefer header the delete answers 204 with no body.
  EXPECT_EQ(rest("DELETE", "/shares?id=eq.s1", tokenA_).status, 204);
  EXPECT_EQ(rest("GET", "/notes?id=eq.n1", tokenB_).data(), json::array()) << "revoked";
  EXPECT_EQ(rest("PATCH", "/notes?id=eq.n1", tokenB_, {{"title", "x"}}, {kRepresentation}).data(),
            json::array());
}

// A share must name an existing resource of the matching shareable type that the sharer owns.
// Every other case is 403, and the target stays invisible to B.
TEST_F(SharingAccessTest, ASharesOnlyResourcesItsOwnerOwns) {
  create("notes", "note-of-a", tokenA_);
  create("notes", "note-of-b", tokenB_);
  create("tasks", "task-of-a", tokenA_);
  const auto stolen = share("note", "note-of-a", "admin", tokenB_);
  EXPECT_EQ(stolen.status, 403) << stolen.body;
  // 42501 is the insufficient-privilege code, the same one rowSecurityViolation produces.
  EXPECT_EQ(stolen.data()["code"], "42501");
  EXPECT_EQ(share("note", "missing", "read", tokenA_).status, 403) << "no such note";
  EXPECT_EQ(share("task", "note-of-a", "read", tokenA_).status, 403) << "wrong resource type";
  EXPECT_EQ(share("folder", "note-of-a", "read", tokenA_).status, 403) << "not shareable";
  EXPECT_EQ(rest("GET", "/notes?id=eq.note-of-a", tokenB_).data(), json::array());

  // An existing share cannot be moved onto another user's note, either by PATCH or by upsert. Its
  // resource_id stays "task-of-a".
  ASSERT_EQ(share("task", "task-of-a", "read", tokenA_, "s1").status, 201);
  EXPECT_EQ(rest("PATCH", "/shares?id=eq.s1", tokenA_,
                 {{"resource_id", "note-of-b"}, {"resource_type", "note"}})
                .status,
            403)
      << "moving a share onto someone else's note";
  EXPECT_EQ(rest("POST", "/shares", tokenA_,
                 {{"id", "s1"},
                  {"resource_type", "note"},
                  {"resource_id", "note-of-b"},
                  {"shared_with_user_id", idB_},
                  {"permission", "read"}},
                 {"Prefer: resolution=merge-duplicates"})
                .status,
            403)
      << "nor by upsert";
  EXPECT_EQ(rest("GET", "/shares?id=eq.s1&select=resource_id", tokenA_).data()[0]["resource_id"],
            "task-of-a");

  const json again = {{"id", "s2"},
                      {"resource_type", "note"},
                      {"resource_id", "note-of-a"},
                      {"shared_with_user_id", idB_},
                      {"permission", "read"}};
  // The same object twice in one merge-duplicates request must still succeed with 201.
  const auto mergedTwice = rest("POST", "/shares", tokenA_, json::array({again, again}),
                                {"Prefer: resolution=merge-duplicates"});
  EXPECT_EQ(mergedTwice.status, 201) << "a row merged twice is checked once: " << mergedTwice.body;
}

// A comment is readable by anyone who reads its resource. Only its author edits or deletes it, and
// that includes the owner of the resource.
TEST_F(SharingAccessTest, CommentsFollowTheReadersOfTheirResource) {
  // A third user who never receives a share.
  const std::string strangerToken = signUp("stranger@example.com")["access_token"];
  create("notes", "n1", tokenA_);
  const json byA = {{"id", "c-a"},
                    {"resource_type", "note"},
                    {"resource_id", "n1"},
                    {"content", "owner's note"}};
  const json byB = {{"id", "c-b"},
                    {"resource_type", "note"},
                    {"resource_id", "n1"},
                    {"content", "reader's note"}};
  ASSERT_EQ(rest("POST", "/comments", tokenA_, byA).status, 201);
  EXPECT_EQ(rest("GET", "/comments", tokenB_).data(), json::array()) << "not shared yet";
  // Before the share, B does not read n1, so the check on the written comment rejects B's comment.
  EXPECT_EQ(rest("POST", "/comments", tokenB_, byB).status, 403) << "cannot comment unread note";

  ASSERT_EQ(share("note", "n1", "read", tokenA_).status, 201);
  EXPECT_EQ(rest("GET", "/comments?id=eq.c-a", tokenB_).data().size(), 1u);
  const auto added = rest("POST", "/comments", tokenB_, byB, {kRepresentation});
  ASSERT_EQ(added.status, 201) << added.body;
  // The comment's user_id is B, the caller who posted it, not the owner of the note.
  EXPECT_EQ(added.data()[0]["user_id"], idB_);
  EXPECT_EQ(rest("GET", "/comments?select=id&order=id", tokenA_).data(),
            json::parse(R"([{"id":"c-a"},{"id":"c-b"}])"));
  EXPECT_EQ(rest("GET", "/comments", strangerToken).data(), json::array()) << "stranger";

  EXPECT_EQ(
      rest("PATCH", "/comments?id=eq.c-a", tokenB_, {{"content", "x"}}, {kRepresentation}).data(),
      json::array())
      << "only the author edits";
  // A owns the note but not B's comment, so the delete matches nothing.
  EXPECT_EQ(rest("DELETE", "/comments?id=eq.c-b", tokenA_, nullptr, {kRepresentation}).data(),
            json::array())
      << "only the author deletes";
  EXPECT_EQ(
      rest("DELETE", "/comments?id=eq.c-b", tokenB_, nullptr, {kRepresentation}).data().size(), 1u);
}

}  // namespace
}  // namespace quill::server::testing
