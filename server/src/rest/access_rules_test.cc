// Access rules beyond plain ownership, over HTTP: a notification is written by its actor, as
// themselves, only to a participant of the resource (a "share" one once the share exists), and
// read or changed only by its addressee; users are found by their whole e-mail address only.
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// This asks the server to answer a write with the stored rows, so the tests can check values the
// server filled in, such as actor_id.
constexpr const char* kRepresentation = "Prefer: return=representation";

// A is the owner and B is the reader; idA_, tokenA_, idB_ and tokenB_ name these two users
// throughout the tests.
class AccessRulesTest : public TwoUserTest {
 protected:
  AccessRulesTest() : TwoUserTest("owner@example.com", "reader@example.com") {}

  // The row leaves out actor_id, so the server sets it; every case is about the same resource,
  // note-1.
  json notice(const std::string& id, const std::string& to, const std::string& type) {
    return {{"id", id},
            {"user_id", to},
            {"resource_type", "note"},
            {"resource_id", "note-1"},
            {"notification_type", type},
            {"content", "read"}};
  }
  // Only the status is returned, because the cases in the table compare nothing else.
  int notify(const json& row, const std::string& token) {
    return rest("POST", "/resource_notifications", token, row).status;
  }
};

TEST_F(AccessRulesTest, NotificationsGoOnlyToParticipantsFromTheirActor) {
  const json outsider = signUp("outsider@example.com");
  const std::string tokenC = outsider["access_token"], idC = outsider["user"]["id"];
  ASSERT_EQ(rest("POST", "/notes", tokenA_, {{"id", "note-1"}, {"title", "plan"}}).status, 201);

  // A "share" notice needs the share to exist already, so sending it before B holds one is
  // refused.
  EXPECT_EQ(notify(notice("early", idB_, "share"), tokenA_), 403) << "no share yet";
  ASSERT_EQ(rest("POST", "/shares", tokenA_,
                 {{"resource_type", "note"},
                  {"resource_id", "note-1"},
                  {"shared_with_user_id", idB_},
                  {"permission", "read"}})
                .status,
            201);
  // Once the share exists, the same kind of notice goes through, and the returned row shows that
  // the server set actor_id to the caller and read to false.
  const auto sent = rest("POST", "/resource_notifications", tokenA_, notice("n1", idB_, "share"),
                         {kRepresentation});
  ASSERT_EQ(sent.status, 201) << sent.body;
  EXPECT_EQ(sent.data()[0]["actor_id"], idA_) << "the actor is the caller";
  EXPECT_EQ(sent.data()[0]["read"], false);

  // Each case is posted with its own token and its status is compared; C holds no share and does
  // not own the note, so C counts as an outsider in every case except writing to C itself.
  const struct {
    const char* label;
    json row;
    std::string token;
    int status;
  } cases[] = {
      {"a share notice for a user holding no share", notice("n2", idC, "share"), tokenA_, 403},
      {"a mention of the owner by a reader", notice("n3", idA_, "mention"), tokenB_, 201},
      {"a mention of an outsider", notice("n4", idC, "mention"), tokenB_, 403},
      {"a mention by an outsider", notice("n5", idA_, "mention"), tokenC, 403},
      {"a mention of a share holder by the owner", notice("n6", idB_, "mention"), tokenA_, 201},
      {"an actor named for someone else",
       [&] {
         // This row names A as its actor but is sent with B's token, so the actor is not the
         // caller and the write is refused.
         json row = notice("n7", idA_, "mention");
         row["actor_id"] = idA_;
         return row;
       }(),
       tokenB_, 403},
      {"an unknown resource type",
       [&] {
         // No shareable table has the type "folder", so no resource table is found and the write
         // is refused even though the sender reads note-1.
         json row = notice("n8", idA_, "mention");
         row["resource_type"] = "folder";
         return row;
       }(),
       tokenB_, 403},
      {"a note to oneself", notice("n9", idC, "update"), tokenC, 201},
      {"the anonymous role", notice("n10", idA_, "mention"), "", 401},
  };
  // The n9 case passes because the addressee is the caller, which is allowed without any access to
  // the resource.
  for (const auto& c : cases) {
    EXPECT_EQ(notify(c.row, c.token), c.status) << c.label;
  }

  // A wrote n1 and n6 but both are addressed to B, so A's own list holds only n3, the mention B
  // sent to A.
  EXPECT_EQ(rest("GET", "/resource_notifications?select=id", tokenA_).data(),
            json::parse(R"([{"id":"n3"}])"))
      << "each addressee reads their own only";
  // A PATCH by the actor matches no row: the answer is an empty array, not an error status, and n1
  // stays unread.
  EXPECT_EQ(rest("PATCH", "/resource_notifications?id=eq.n1", tokenA_, {{"read", true}},
                 {kRepresentation})
                .data(),
            json::array())
      << "the actor cannot mark it read";
  // B is the addressee of n1, so B's PATCH changes it and returns the updated row.
  const auto inbox = rest("PATCH", "/resource_notifications?id=eq.n1", tokenB_, {{"read", true}},
                          {kRepresentation});
  ASSERT_EQ(inbox.data().size(), 1u) << inbox.body;
  EXPECT_EQ(inbox.data()[0]["read"], true);
}

TEST_F(AccessRulesTest, AUserIsFoundByTheirWholeAddressOnly) {
  const auto find = [&](const std::string& email) {
    return rest("POST", "/rpc/find_user_by_email", tokenA_, {{"email", email}});
  };
  // Spaces around the address and letter case are ignored; the reply gives back the stored
  // lower-case address.
  const auto found = find("  Reader@Example.COM ");
  ASSERT_EQ(found.status, 200) << found.body;
  ASSERT_EQ(found.data().size(), 1u);
  EXPECT_EQ(found.data()[0]["id"], idB_);
  EXPECT_EQ(found.data()[0]["email"], "reader@example.com");
  EXPECT_FALSE(found.data()[0].contains("ai_credits")) << "directory columns only";
  // Partial addresses and wildcard-looking strings find no one, because only the whole address
  // matches.
  for (const char* partial : {"reader", "%@example.com", "reader@example.co", "*"}) {
    EXPECT_EQ(find(partial).data(), json::array()) << partial;
  }
  // An empty address is rejected with 400, and the anonymous role gets 403 rather than an empty
  // list.
  EXPECT_EQ(find("").status, 400);
  EXPECT_EQ(rest("POST", "/rpc/find_user_by_email", "", {{"email", "reader@example.com"}}).status,
            403);
  int status = 200;
  // The loop stops at the first reply that is not 200; the look-ups made earlier in this test
  // count toward the same allowance, so 429 must come within these 40 calls.
  for (int i = 0; i < 40 && status == 200; ++i) status = find("reader@example.com").status;
  EXPECT_EQ(status, 429) << "look-ups are limited per caller";
  EXPECT_EQ(
      rest("POST", "/rpc/find_user_by_email", tokenB_, {{"email", "owner@example.com"}}).status,
      200)
      << "another caller has their own allowance";
}

}  // namespace
}  // namespace quill::server::testing
