// Realtime across server instances: the peer message encoding (split under PostgreSQL's payload
// limit, oversized changes reduced to their key, signed), and two real servers on one PostgreSQL
// schema (skipped without QUILL_TEST_PG) passing row changes and broadcasts to each other.
#include <gtest/gtest.h>

#include "db/schema.h"
#include "realtime/peer_message.h"
#include "realtime/phoenix_frame.h"
#include "realtime/test_socket.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

RowChange noteChange(ChangeType type, const std::string& id, const std::string& content) {
  const TableDef& notes = *findTable("notes");
  return {&notes, type,
          makeRow(notes, {{"id", id},
                          {"user_id", "owner-1"},
                          {"title", "t"},
                          {"content", content},
                          {"version", int64_t{3}}})};
}

// Forty updates whose content is 300 bytes each add up to far more than kMaxMessageBytes (7999 -
// 64 = 7935), so encodeChanges has to start new payloads along the way.
TEST(PeerMessageTest, SplitsUnderTheLimitAndSendsOversizedChangesByKey) {
  std::vector<RowChange> changes;
  for (int i = 0; i < 40; ++i) {
    changes.push_back(noteChange(ChangeType::Update, "n" + std::to_string(i),
                                 std::string(300, 'x')));
  }
  // This 9000-byte insert exceeds the room of a payload even when it is alone, so it is the one
  // change sent key-only; it sits at index 40.
  changes.push_back(noteChange(ChangeType::Insert, "big", std::string(9000, 'y')));
  // The multibyte content checks that non-ASCII text survives the JSON round trip.
  changes.push_back(noteChange(ChangeType::Delete, "gone", "é"));
  // The commit time 42 is repeated in the head of every payload.
  const auto payloads = encodeChanges("instance-1", 42, changes);
  ASSERT_GT(payloads.size(), 1u);

  std::vector<PeerChange> decoded;
  for (const auto& payload : payloads) {
    // The encoder's default limit is kMaxMessageBytes, so this check against the larger
    // notification limit leaves the 64 characters free for the signature.
    EXPECT_LE(payload.size(), kMaxNotificationBytes);
    auto message = decodePeerMessage(payload);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->instance, "instance-1");
    EXPECT_EQ(message->kind, PeerMessage::Kind::Changes);
    EXPECT_EQ(message->commitMicros, 42);
    decoded.insert(decoded.end(), message->changes.begin(), message->changes.end());
  }
  // Concatenating the decoded changes in payload order must give back every change in its original
  // order; no change may be split or lost.
  ASSERT_EQ(decoded.size(), changes.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    const bool oversized = i == 40;
    EXPECT_EQ(decoded[i].keyOnly, oversized) << i;
    EXPECT_EQ(decoded[i].change.type, changes[i].type) << i;
    if (!oversized) {
      EXPECT_EQ(decoded[i].change.row, changes[i].row) << i;
    }
  }
  const TableDef& notes = *findTable("notes");
  // The key-only row keeps id and user_id because they are the table's primary key and owner
  // columns; every other column, including content, decodes as an empty SqlValue.
  const Row& key = decoded[40].change.row;
  EXPECT_EQ(key[notes.columnIndex("id")], SqlValue{std::string("big")});
  EXPECT_EQ(key[notes.columnIndex("user_id")], SqlValue{std::string("owner-1")});
  EXPECT_EQ(key[notes.columnIndex("content")], SqlValue{});

  // The broadcast body alone exceeds the limit, and broadcasts are never split, so encodeBroadcast
  // returns nothing.
  EXPECT_FALSE(encodeBroadcast("i", "realtime:r", {{"payload", std::string(9000, 'z')}}));
  const std::string signedPayload = signMessage(payloads[0], "secret");
  EXPECT_EQ(verifiedMessage(signedPayload, "secret"), payloads[0]);
  EXPECT_FALSE(verifiedMessage(signedPayload, "other secret"));
  std::string tampered = signedPayload;
  // The last character belongs to the message, not the signature, so the recomputed HMAC no longer
  // matches the prefix.
  tampered.back() = 'x';
  EXPECT_FALSE(verifiedMessage(tampered, "secret"));
  // An unsigned payload has its first 64 characters read as a signature, and they do not match.
  EXPECT_FALSE(verifiedMessage(payloads[0], "secret"));
  EXPECT_FALSE(decodePeerMessage("not json"));
  // A payload without a string "i" is refused even though its other fields are well formed.
  EXPECT_FALSE(decodePeerMessage(R"({"k":"changes","c":[]})"));
}

// Two servers, A and B, over one PostgreSQL schema and one JWT secret, as behind a load balancer.
class PeerFanoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a database the fixture skips before it starts either server, so TearDown finds both
    // pointers null.
    if (postgresUnderTest().empty()) GTEST_SKIP() << "needs PostgreSQL (QUILL_TEST_PG)";
    a_ = start(dirA_);
    b_ = start(dirB_);
    // Both users sign up through A. B still accepts their tokens because both servers share one
    // schema and one JWT secret.
    const json ana = signUp("ana@example.com");
    const json ben = signUp("ben@example.com");
    tokenA_ = ana["access_token"];
    idA_ = ana["user"]["id"];
    tokenB_ = ben["access_token"];
  }
  void TearDown() override {
    if (b_) b_->stop();
    if (a_) a_->stop();
  }

  std::unique_ptr<Server> start(const TempDir& dir) {
    ServerConfig config;
    // Port 0 lets each server take any free port. The two servers keep separate data directories
    // but use the same database.
    config.port = 0;
    config.dataDir = dir.path();
    config.database = database_.conninfo();
    // autoConfirm makes the signup reply carry an access token immediately, without email
    // confirmation.
    config.autoConfirm = true;
    // The same secret signs the peer notifications, so A and B verify each other's messages.
    config.jwtSecret = "shared-secret-of-both-instances-0123456789";
    auto server = std::make_unique<Server>(config);
    server->start();
    return server;
  }

  static Headers keyHeaders(const Server& server, const std::string& bearer) {
    return {"apikey: " + server.anonKey(), "Authorization: Bearer " + bearer,
            "Content-Type: application/json"};
  }

  json signUp(const std::string& email) {
    const auto reply = httpRequest("POST", a_->url() + "/auth/v1/signup",
                                   keyHeaders(*a_, a_->anonKey()),
                                   json{{"email", email}, {"password", "secret-password"}}.dump());
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }

  HttpReply restOnA(const std::string& method, const std::string& path, const std::string& token,
                    const json& body, Headers extra = {}) {
    Headers headers = keyHeaders(*a_, token);
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest(method, a_->url() + "/rest/v1" + path, headers, body.dump());
  }

  // vsn=1.0.0 selects JSON-object frames, which is what receive decodes with Serializer::V1.
  std::unique_ptr<TestSocket> connect(const Server& server) {
    return std::make_unique<TestSocket>(server.port(), "/realtime/v1/websocket?apikey=" +
                                                           server.anonKey() + "&vsn=1.0.0");
  }

  void send(TestSocket& socket, const std::string& topic, const std::string& event,
            const json& payload) {
    // Each push gets a fresh counter value as both ref and join_ref.
    const std::string ref = std::to_string(++ref_);
    socket.sendText(json{
        {"topic", topic}, {"event", event}, {"payload", payload}, {"ref", ref}, {"join_ref", ref}}
                        .dump());
  }

  PhoenixMessage receive(TestSocket& socket) {
    auto frame = socket.next();
    EXPECT_TRUE(frame) << "no frame arrived";
    // When no frame arrives, or it does not decode, an empty message is returned, so the caller's
    // EXPECTs fail instead of crashing.
    if (!frame) return {};
    return decodeText(Serializer::V1, frame->data).value_or(PhoenixMessage{});
  }

  // Joins `topic` on the socket; with `notes`, bound to every change of the notes table.
  void join(TestSocket& socket, const std::string& topic, const std::string& token, bool notes) {
    const json changes =
        notes ? json::array({{{"event", "*"}, {"schema", "public"}, {"table", "notes"}}})
              : json::array();
    // With broadcast self set to false, a socket does not get its own broadcasts back; this is why
    // the broadcast test needs a second socket.
    send(socket, topic, "phx_join",
         {{"config",
           {{"broadcast", {{"self", false}, {"ack", false}}},
            {"presence", {{"enabled", false}}},
            {"postgres_changes", changes}}},
          {"access_token", token}});
    EXPECT_EQ(receive(socket).payload["status"], "ok");
    // A join bound to postgres_changes also receives a system message after its reply. Both are
    // consumed here, so the next receive is the change itself.
    if (notes) {
      EXPECT_EQ(receive(socket).event, "system");
    }
  }

  std::string insertNote(const std::string& token, const json& note) {
    // return=representation makes the reply body the inserted rows, and this reads the
    // server-assigned id from it.
    const auto reply = restOnA("POST", "/notes", token, note, {"Prefer: return=representation"});
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.data()[0]["id"];
  }

  TempDir dirA_, dirB_;
  TestDatabase database_;
  // Declared after database_, so the servers are destroyed before the database they use.
  std::unique_ptr<Server> a_, b_;
  std::string tokenA_, idA_, tokenB_;
  int ref_ = 0;
};

// Ana and Ben listen on B; each note written on A reaches its owner's channel only.
TEST_F(PeerFanoutTest, RowWrittenOnOneInstanceReachesItsOwnerOnTheOther) {
  auto socket = connect(*b_);
  // Both joins are on B's socket, while every write below goes through A. Each note can therefore
  // reach the socket only through the peer notifications.
  join(*socket, "realtime:ana", tokenA_, true);
  join(*socket, "realtime:ben", tokenB_, true);

  const std::string anas = insertNote(tokenA_, {{"title", "from A"}});
  PhoenixMessage change = receive(*socket);
  EXPECT_EQ(change.topic, "realtime:ana");
  EXPECT_EQ(change.event, "postgres_changes");
  EXPECT_EQ(change.payload["data"]["type"], "INSERT");
  EXPECT_EQ(change.payload["data"]["record"]["id"], anas);
  EXPECT_EQ(change.payload["data"]["record"]["user_id"], idA_);
  EXPECT_EQ(change.payload["data"]["record"]["title"], "from A");

  // Ben's note is also written on A, with Ben's token.
  const std::string bens = insertNote(tokenB_, {{"title", "ben's"}});
  change = receive(*socket);
  EXPECT_EQ(change.topic, "realtime:ben");
  EXPECT_EQ(change.payload["data"]["record"]["id"], bens);
  // The 300 ms of silence shows that neither note reached the other user's channel or arrived
  // twice.
  EXPECT_FALSE(socket->next(std::chrono::milliseconds(300)));
}

// A write that rolls back (a single-object read of two inserted rows) announces nothing; the
// next committed write is the first thing B hears. A value too large for one notification
// still arrives whole.
TEST_F(PeerFanoutTest, RollbacksStaySilentAndLargeRowsArriveWhole) {
  auto socket = connect(*b_);
  join(*socket, "realtime:ana", tokenA_, true);

  // Two rows requested as a single object make the request fail with 406 and roll back. Because
  // pg_notify runs inside the transaction, nothing is sent to B.
  const auto rolledBack =
      restOnA("POST", "/notes", tokenA_, json::array({{{"title", "one"}}, {{"title", "two"}}}),
              {"Prefer: return=representation", "Accept: application/vnd.pgrst.object+json"});
  ASSERT_EQ(rolledBack.status, 406) << rolledBack.body;

  // The 20000 characters cannot fit in one notification, so the change travels key-only and B must
  // read the whole row from storage by its key.
  const std::string content(20000, 'w');
  const std::string id = insertNote(tokenA_, {{"title", "large"}, {"content", content}});
  // The first frame B receives must be the large note, which shows the rolled-back inserts
  // produced nothing.
  const PhoenixMessage change = receive(*socket);
  EXPECT_EQ(change.payload["data"]["record"]["id"], id);
  EXPECT_EQ(change.payload["data"]["record"]["content"], content);
  EXPECT_FALSE(socket->next(std::chrono::milliseconds(300)));
}

// B's listening connection is cut by the database: B connects again by itself and hears A's
// later writes (those made while it was away are missed).
TEST_F(PeerFanoutTest, ListenerReconnectsAfterItsConnectionIsCut) {
  auto socket = connect(*b_);
  join(*socket, "realtime:ana", tokenA_, true);
  PgConnection admin(database_.conninfo());
  // This ends every other session whose last query was a LISTEN on this schema's channel, which is
  // the listening connection of each of the two servers.
  const auto cut = admin.query(
      "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
      "AND query LIKE 'LISTEN %' || md5(current_schema()) || '%'");
  ASSERT_EQ(cut.size(), 2u);  // A's and B's listeners

  std::optional<TestFrame> heard;
  // B reconnects with a backoff, and writes made before it listens again are lost, so the test
  // keeps writing, up to 20 times 500 ms, until one gets through.
  for (int attempt = 0; attempt < 20 && !heard; ++attempt) {
    insertNote(tokenA_, {{"title", "after the cut"}});
    heard = socket->next(std::chrono::milliseconds(500));
  }
  ASSERT_TRUE(heard) << "B never listened again";
  const auto change = decodeText(Serializer::V1, heard->data);
  ASSERT_TRUE(change);
  // The title shows that the frame came from a note written after the cut.
  EXPECT_EQ(change->payload["data"]["record"]["title"], "after the cut");
}

// A socket broadcast and a REST broadcast received by A reach a socket on B; a notification
// not signed with the servers' secret does not.
TEST_F(PeerFanoutTest, BroadcastsReachSubscribersOnTheOtherInstance) {
  auto onA = connect(*a_);
  auto onB = connect(*b_);
  // No notes binding is given, so these joins receive broadcasts only.
  join(*onA, "realtime:room", a_->anonKey(), false);
  join(*onB, "realtime:room", b_->anonKey(), false);

  // Someone else on the database, without the servers' secret, is not heard.
  const std::string forged = R"({"i":"intruder","k":"broadcast","topic":"realtime:room",)"
                             R"("body":{"type":"broadcast","event":"forged","payload":{}}})";
  PgConnection(database_.conninfo())
      .query("SELECT pg_notify('quill_realtime_' || md5(current_schema()), $1)",
             {std::string(kSignatureChars, '0') + forged});
  send(*onA, "realtime:room", "broadcast",
       {{"type", "broadcast"}, {"event", "cursor"}, {"payload", {{"x", 1}}}});
  // The forged notification was sent first. If B had accepted it, this first frame's payload would
  // be the forged body, not the cursor.
  PhoenixMessage pushed = receive(*onB);
  EXPECT_EQ(pushed.event, "broadcast");
  EXPECT_EQ(pushed.payload,
            json({{"type", "broadcast"}, {"event", "cursor"}, {"payload", {{"x", 1}}}}));

  // The REST topic "room" has no "realtime:" prefix, yet it reaches B's socket joined to
  // "realtime:room".
  const auto posted = httpRequest(
      "POST", a_->url() + "/realtime/v1/api/broadcast", keyHeaders(*a_, a_->anonKey()),
      json{{"messages", {{{"topic", "room"}, {"event", "ping"}, {"payload", {{"n", 2}}}}}}}.dump());
  ASSERT_EQ(posted.status, 202) << posted.body;
  pushed = receive(*onB);
  EXPECT_EQ(pushed.payload["event"], "ping");
  EXPECT_EQ(pushed.payload["payload"], json({{"n", 2}}));
  // No further frame arrives: not the forged message, and no duplicate of either broadcast.
  EXPECT_FALSE(onB->next(std::chrono::milliseconds(300)));
}

}  // namespace
}  // namespace quill::server::testing
