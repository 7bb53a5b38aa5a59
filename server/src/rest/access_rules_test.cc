// Access rules beyond plain ownership, over HTTP: notifications are inserted by any signed-in
// actor as themselves for another addressee, and read or changed only by that addressee.
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

constexpr const char* kRepresentation = "Prefer: return=representation";

class AccessRulesTest : public TwoUserTest {
 protected:
  AccessRulesTest() : TwoUserTest("addressee@example.com", "actor@example.com") {}
};

TEST_F(AccessRulesTest, AnActorNotifiesAnotherUserOnlyAsThemselves) {
  const json notice = {{"id", "n1"},
                       {"user_id", idA_},
                       {"resource_type", "note"},
                       {"resource_id", "note-1"},
                       {"notification_type", "share"},
                       {"content", "read"}};
  json forged = notice;
  forged["id"] = "n2";
  forged["actor_id"] = idA_;
  EXPECT_EQ(rest("POST", "/resource_notifications", tokenB_, forged).status, 403);

  const auto sent = rest("POST", "/resource_notifications", tokenB_, notice, {kRepresentation});
  ASSERT_EQ(sent.status, 201) << sent.body;
  EXPECT_EQ(sent.data()[0]["actor_id"], idB_) << "the actor is the caller";
  EXPECT_EQ(sent.data()[0]["read"], false);

  EXPECT_EQ(rest("GET", "/resource_notifications?select=id", tokenB_).data(), json::array())
      << "only the addressee reads it";
  EXPECT_EQ(rest("PATCH", "/resource_notifications?id=eq.n1", tokenB_, {{"read", true}},
                 {kRepresentation})
                .data(),
            json::array());
  const auto inbox = rest("PATCH", "/resource_notifications?id=eq.n1", tokenA_, {{"read", true}},
                          {kRepresentation});
  ASSERT_EQ(inbox.data().size(), 1u) << inbox.body;
  EXPECT_EQ(inbox.data()[0]["read"], true);
  EXPECT_EQ(rest("POST", "/resource_notifications", "", notice).status, 401);
}

}  // namespace
}  // namespace quill::server::testing
