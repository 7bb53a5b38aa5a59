// Realtime over a real server on loopback: joins in both framings, postgres_changes driven by
// REST writes (who receives which row, filters), broadcast, presence, refusals and shutdown. The
// client is the Beast WebSocket of test_socket.h.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "auth/jwt.h"
#include "realtime/phoenix_frame.h"
#include "realtime/test_socket.h"
#include "testing/test_server.h"
#include "util/time.h"

namespace quill::server::testing {
namespace {

using Socket = std::unique_ptr<TestSocket>;

// Fixture over a server with two signed-up users; tokenA_/idA_ and tokenB_/idB_ name their tokens
// and ids.
class RealtimeTest : public TwoUserTest {
 protected:
  RealtimeTest() : TwoUserTest("ana@example.com", "ben@example.com") {}

  // The upgrade target carries the anon key and the requested framing version as query parameters.
  std::string socketTarget(const std::string& vsn) const {
    return "/realtime/v1/websocket?apikey=" + server_->anonKey() + "&vsn=" + vsn;
  }

  // Serializer::V1 maps to vsn 1.0.0, and any other serializer to 2.0.0.
  Socket connect(Serializer serializer) {
    return std::make_unique<TestSocket>(
        server_->port(), socketTarget(serializer == Serializer::V1 ? "1.0.0" : "2.0.0"));
  }

  // Sends as realtime-js does: V1 objects carry join_ref, V2 arrays everything in place.
  std::string send(TestSocket& socket, Serializer serializer, const std::string& topic,
                   const std::string& event, const json& payload,
                   std::optional<std::string> joinRef = std::nullopt) {
    // The counter only grows, so each frame in a test gets a distinct ref; the first send uses
    // "1".
    const std::string ref = std::to_string(++ref_);
    // With no join ref given, both framings carry null in that place.
    const json jr = joinRef ? json(*joinRef) : json(nullptr);
    // The V2 array order is join_ref, ref, topic, event, payload.
    const json frame = serializer == Serializer::V1 ? json{{"topic", topic},
                                                           {"event", event},
                                                           {"payload", payload},
                                                           {"ref", ref},
                                                           {"join_ref", jr}}
                                                    : json::array({jr, ref, topic, event, payload});
    socket.sendText(frame.dump());
    // The ref is returned so callers can match it against reply refs.
    return ref;
  }

  // The call fails the test on a missing or binary frame, then returns an empty message so that
  // later assertions fail instead of crashing.
  PhoenixMessage receive(TestSocket& socket, Serializer serializer) {
    auto frame = socket.next();
    EXPECT_TRUE(frame && !frame->binary) << "expected a text frame";
    if (!frame) return {};
    auto message = decodeText(serializer, frame->data);
    EXPECT_TRUE(message) << frame->data;
    return message.value_or(PhoenixMessage{});
  }

  // Joins `topic` and returns the reply; `config` is merged over realtime-js's defaults.
  PhoenixMessage join(TestSocket& socket, Serializer serializer, const std::string& topic,
                      const std::string& token, const json& config = json::object()) {
    // Defaults for the join config: no ack, no self echo, presence off, no postgres_changes
    // bindings, and a public channel.
    json full = {{"broadcast", {{"ack", false}, {"self", false}}},
                 {"presence", {{"key", ""}, {"enabled", false}}},
                 {"postgres_changes", json::array()},
                 {"private", false}};
    // merge_patch merges nested objects and replaces arrays, so {"broadcast":{"self":true}} still
    // keeps ack false.
    full.merge_patch(config);
    // The join ref is ref_ + 1, which equals the ref that send's pre-increment produces; with ref_
    // at 4, both are "5".
    const std::string ref = send(socket, serializer, topic, "phx_join",
                                 {{"config", full}, {"access_token", token}},
                                 std::to_string(ref_ + 1));
    // Later pushes on the topic reuse this join ref; joining the same topic again overwrites it.
    joinRefs_[topic] = ref;
    PhoenixMessage reply = receive(socket, serializer);
    EXPECT_EQ(reply.event, "phx_reply");
    // The first frame after a join must be its reply; callers that bind postgres_changes must then
    // read the system message themselves.
    EXPECT_EQ(reply.ref, ref);
    return reply;
  }

  static json notesBinding(const std::string& event = "*", const std::string& filter = "") {
    return tableBinding("notes", event, filter);
  }
  static json tableBinding(const std::string& table, const std::string& event = "*",
                           const std::string& filter = "") {
    // The filter key is left out when empty, so an echoed binding can be compared to the sent one
    // exactly.
    json b = {{"event", event}, {"schema", "public"}, {"table", table}};
    if (!filter.empty()) b["filter"] = filter;
    return b;
  }

  // The first line of the server's jwt-secret file, used to sign tokens the server accepts.
  std::string jwtSecret() const {
    std::ifstream in(dir_.path() / "jwt-secret");
    std::string secret;
    std::getline(in, secret);
    return secret;
  }

  // Creates a note as the token's user and returns its id; return=representation makes the reply
  // carry the row.
  std::string noteOf(const std::string& token, const std::string& title) {
    const auto reply =
        rest("POST", "/notes", token, {{"title", title}}, {"Prefer: return=representation"});
    EXPECT_EQ(reply.status, 201) << reply.body;
    return reply.data()[0]["id"];
  }

  int ref_ = 0;
  std::map<std::string, std::string> joinRefs_;
};

// Each pass opens a fresh socket and runs the same sequence in one framing.
TEST_F(RealtimeTest, JoinsHeartbeatsAndLeavesInBothFramings) {
  for (Serializer serializer : {Serializer::V1, Serializer::V2}) {
    SCOPED_TRACE(serializer == Serializer::V1 ? "vsn 1.0.0" : "vsn 2.0.0");
    Socket socket = connect(serializer);
    // A heartbeat on the "phoenix" topic is answered with an ok reply carrying the same ref.
    const std::string beat = send(*socket, serializer, "phoenix", "heartbeat", json::object());
    PhoenixMessage reply = receive(*socket, serializer);
    EXPECT_EQ(reply.topic, "phoenix");
    EXPECT_EQ(reply.ref, beat);
    EXPECT_EQ(reply.payload, json({{"status", "ok"}, {"response", json::object()}}));

    const json bindings = json::array({notesBinding("INSERT"), notesBinding("*", "title=eq.x")});
    reply = join(*socket, serializer, "realtime:room-1", tokenA_, {{"postgres_changes", bindings}});
    ASSERT_EQ(reply.payload["status"], "ok") << reply.payload;
    const json echoed = reply.payload["response"]["postgres_changes"];
    ASSERT_EQ(echoed.size(), 2u);
    // Each echoed binding must equal the sent one plus an integer id.
    for (size_t i = 0; i < 2; ++i) {
      json withoutId = echoed[i];
      ASSERT_TRUE(withoutId.contains("id") && withoutId["id"].is_number_integer());
      withoutId.erase("id");
      EXPECT_EQ(withoutId, bindings[i]);
    }
    EXPECT_NE(echoed[0]["id"], echoed[1]["id"]);
    // Binding postgres_changes adds a system message after the reply; it names the channel without
    // the "realtime:" prefix.
    const PhoenixMessage system = receive(*socket, serializer);
    EXPECT_EQ(system.event, "system");
    EXPECT_EQ(system.payload["message"], "Subscribed to PostgreSQL");
    EXPECT_EQ(system.payload["channel"], "room-1");

    // A push to a topic the socket has not joined is answered with the reason "unmatched topic".
    send(*socket, serializer, "realtime:elsewhere", "broadcast", json::object(), "9");
    EXPECT_EQ(receive(*socket, serializer).payload["response"]["reason"], "unmatched topic");

    // Leaving with the join ref gives an ok reply under the leave's ref, then a phx_close under
    // the join ref.
    const std::string leave = send(*socket, serializer, "realtime:room-1", "phx_leave",
                                   json::object(), joinRefs_["realtime:room-1"]);
    reply = receive(*socket, serializer);
    EXPECT_EQ(reply.ref, leave);
    EXPECT_EQ(reply.payload["status"], "ok");
    const PhoenixMessage closed = receive(*socket, serializer);
    EXPECT_EQ(closed.event, "phx_close");
    EXPECT_EQ(closed.ref, joinRefs_["realtime:room-1"]);
  }
}

TEST_F(RealtimeTest, JoinRefusalsNameTheirReason) {
  const int64_t now = nowSeconds();
  // Expired 12 seconds ago, but signed with the server's secret.
  const std::string expired = signJwt(
      {{"sub", idA_}, {"role", "authenticated"}, {"exp", now - 12}, {"aud", "authenticated"}},
      jwtSecret());
  // Unexpired, but signed with a different secret.
  const std::string forged =
      signJwt({{"sub", idA_}, {"role", "authenticated"}, {"exp", now + 600}}, "not-the-secret");
  struct Case {
    std::string topic, token;
    json config;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"realtime:", tokenA_, json::object(), "TopicNameRequired: You must provide a topic name"},
      {"realtime:a", expired, json::object(), "InvalidJWTToken: Token has expired 1"},
      {"realtime:a", forged, json::object(), "InvalidJWTToken: signature is invalid"},
      {"realtime:a",
       tokenA_,
       {{"postgres_changes", {notesBinding("*", "title=neq.x")}}},
       "InvalidFilter: operator 'neq' is not supported"},
      {"realtime:a",
       tokenA_,
       {{"postgres_changes", {notesBinding("*", "nope=eq.x")}}},
       "InvalidFilter: column 'nope' does not exist"},
      {"realtime:a",
       tokenA_,
       {{"postgres_changes", {{{"event", "*"}, {"schema", "public"}, {"table", "secrets"}}}}},
       "InvalidBinding: table 'secrets' does not exist"},
  };
  // All refusals share one socket, so each refused join must leave the socket usable for the next.
  Socket socket = connect(Serializer::V2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const PhoenixMessage reply = join(*socket, Serializer::V2, c.topic, c.token, c.config);
    EXPECT_EQ(reply.payload["status"], "error");
    // rfind(reason, 0) returns 0 only when the reply's reason starts with c.reason, so the cases
    // name prefixes.
    EXPECT_EQ(reply.payload["response"]["reason"].get<std::string>().rfind(c.reason, 0), 0u)
        << reply.payload;
  }

  const Headers upgrade = {"Connection: Upgrade", "Upgrade: websocket", "Sec-WebSocket-Version: 13",
                           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ=="};
  // Handled by RealtimeService::upgrade: a missing or wrong apikey gives 401, an unknown vsn gives
  // 400, and a path other than /websocket gives 404.
  for (const auto& [target, status] : std::vector<std::pair<std::string, long>>{
           {"/realtime/v1/websocket?vsn=1.0.0", 401},
           {"/realtime/v1/websocket?apikey=wrong&vsn=1.0.0", 401},
           {socketTarget("3.0.0"), 400},
           {"/realtime/v1/elsewhere?apikey=" + server_->anonKey(), 404}}) {
    EXPECT_EQ(httpRequest("GET", url(target), upgrade).status, status) << target;
  }
}

TEST_F(RealtimeTest, ExpiredTokenUpdateClosesTheChannel) {
  Socket socket = connect(Serializer::V1);
  ASSERT_EQ(join(*socket, Serializer::V1, "realtime:a", tokenA_).payload["status"], "ok");
  const std::string expired =
      signJwt({{"sub", idA_}, {"role", "authenticated"}, {"exp", nowSeconds() - 5}}, jwtSecret());
  // Sending an expired token on a joined channel yields a system error, then a phx_close.
  send(*socket, Serializer::V1, "realtime:a", "access_token", {{"access_token", expired}},
       joinRefs_["realtime:a"]);
  const PhoenixMessage system = receive(*socket, Serializer::V1);
  EXPECT_EQ(system.event, "system");
  EXPECT_EQ(system.payload["status"], "error");
  EXPECT_EQ(receive(*socket, Serializer::V1).event, "phx_close");
}

// One socket, three channels: Ana's, Ben's and an anonymous one. Each write reaches only the
// channel of the row's owner, in commit order.
TEST_F(RealtimeTest, RowChangesReachOnlyTheirOwner) {
  const Serializer v2 = Serializer::V2;
  Socket socket = connect(v2);
  const json all = {{"postgres_changes", {notesBinding()}}};
  // The system message after each join is read and dropped so that the next frame is a change.
  const auto anaJoin = join(*socket, v2, "realtime:ana", tokenA_, all);
  receive(*socket, v2);  // system
  join(*socket, v2, "realtime:anon", server_->anonKey(), all);
  receive(*socket, v2);
  join(*socket, v2, "realtime:ben", tokenB_, all);
  receive(*socket, v2);
  // Ana's binding id, which her change frames must list in "ids".
  const json anaId = anaJoin.payload["response"]["postgres_changes"][0]["id"];

  // Ben's write comes first; only Ben's channel receiving it shows that Ana's channel and the
  // anonymous one got nothing.
  const std::string bens = noteOf(tokenB_, "ben's");
  PhoenixMessage change = receive(*socket, v2);
  EXPECT_EQ(change.topic, "realtime:ben");
  EXPECT_EQ(change.payload["data"]["record"]["id"], bens);

  const std::string anas = noteOf(tokenA_, "first");
  change = receive(*socket, v2);
  EXPECT_EQ(change.topic, "realtime:ana");
  EXPECT_EQ(change.event, "postgres_changes");
  EXPECT_EQ(change.joinRef, joinRefs_["realtime:ana"]);
  const json& data = change.payload["data"];
  EXPECT_EQ(change.payload["ids"], json::array({anaId}));
  EXPECT_EQ(data["type"], "INSERT");
  EXPECT_EQ(data["schema"], "public");
  EXPECT_EQ(data["table"], "notes");
  EXPECT_EQ(data["record"]["title"], "first");
  EXPECT_EQ(data["record"]["user_id"], idA_);
  // An INSERT carries a record and no old_record.
  EXPECT_FALSE(data.contains("old_record"));
  EXPECT_TRUE(std::regex_match(data["commit_timestamp"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")));
  // The columns list must include the version column as int8.
  EXPECT_NE(std::find(data["columns"].begin(), data["columns"].end(),
                      json({{"name", "version"}, {"type", "int8"}})),
            data["columns"].end());

  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + anas, tokenA_, {{"title", "second"}}).status, 204);
  change = receive(*socket, v2);
  EXPECT_EQ(change.payload["data"]["type"], "UPDATE");
  EXPECT_EQ(change.payload["data"]["record"]["title"], "second");
  // An UPDATE's old_record holds only the id.
  EXPECT_EQ(change.payload["data"]["old_record"], json({{"id", anas}}));

  ASSERT_EQ(rest("DELETE", "/notes?id=eq." + anas, tokenA_).status, 204);
  change = receive(*socket, v2);
  EXPECT_EQ(change.topic, "realtime:ana");
  EXPECT_EQ(change.payload["data"]["type"], "DELETE");
  EXPECT_EQ(change.payload["data"]["old_record"], json({{"id", anas}}));
  EXPECT_FALSE(change.payload["data"].contains("record"));
  // After the delete, no further frame arrives in 200 ms, so no channel got an extra copy.
  EXPECT_FALSE(socket->next(std::chrono::milliseconds(200)));
}

// Ben and Cleo listen to notes and comments; Ana shares one note with Ben for reading. Ben hears
// of its changes and comments while the share lasts; Cleo never does; removals of Ana's rows
// reach Ana alone.
TEST_F(RealtimeTest, SharedRowsReachTheSharedWithUserWhileTheShareLasts) {
  const Serializer v2 = Serializer::V2;
  const std::string cleoToken = signUp("cleo@example.com")["access_token"];
  Socket socket = connect(v2);
  const json bindings = {{"postgres_changes", {notesBinding(), tableBinding("comments")}}};
  join(*socket, v2, "realtime:ben", tokenB_, bindings);
  receive(*socket, v2);  // system
  join(*socket, v2, "realtime:cleo", cleoToken, bindings);
  receive(*socket, v2);

  // The note is not shared yet, so its insert reaches neither channel; the first frame received is
  // the update after the share.
  const std::string note = noteOf(tokenA_, "draft");  // not shared yet: nobody here hears of it
  const Headers representation = {"Prefer: return=representation"};
  const auto share = rest("POST", "/shares", tokenA_,
                          {{"resource_type", "note"},
                           {"resource_id", note},
                           {"shared_with_user_id", idB_},
                           {"permission", "read"}},
                          representation);
  ASSERT_EQ(share.status, 201) << share.body;
  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + note, tokenA_, {{"title", "shared"}}).status, 204);
  PhoenixMessage change = receive(*socket, v2);
  EXPECT_EQ(change.topic, "realtime:ben");
  EXPECT_EQ(change.payload["data"]["type"], "UPDATE");
  EXPECT_EQ(change.payload["data"]["record"]["title"], "shared");

  const auto comment = rest("POST", "/comments", tokenA_,
                            {{"resource_type", "note"}, {"resource_id", note}, {"content", "look"}},
                            representation);
  ASSERT_EQ(comment.status, 201) << comment.body;
  change = receive(*socket, v2);
  EXPECT_EQ(change.topic, "realtime:ben");
  EXPECT_EQ(change.payload["data"]["table"], "comments");
  EXPECT_EQ(change.payload["data"]["record"]["content"], "look");

  const std::string commentId = comment.data()[0]["id"];
  const std::string shareId = share.data()[0]["id"];
  // Once the comment and share are deleted, Ben hears neither removal nor the later update, and
  // Cleo never hears anything.
  ASSERT_EQ(rest("DELETE", "/comments?id=eq." + commentId, tokenA_).status, 204);
  ASSERT_EQ(rest("DELETE", "/shares?id=eq." + shareId, tokenA_).status, 204);
  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + note, tokenA_, {{"title", "private again"}}).status,
            204);
  EXPECT_FALSE(socket->next(std::chrono::milliseconds(300)));
}

// A resource's channel is joined only by those who read the resource, a user's channel only by
// that user; the REST broadcast follows the same rule.
TEST_F(RealtimeTest, ResourceAndUserChannelsAreJoinedOnlyByTheirReaders) {
  const Serializer v2 = Serializer::V2;
  const json cleo = signUp("cleo@example.com");
  const std::string cleoToken = cleo["access_token"];
  const std::string note = noteOf(tokenA_, "shared plan");
  ASSERT_EQ(rest("POST", "/shares", tokenA_,
                 {{"resource_type", "note"},
                  {"resource_id", note},
                  {"shared_with_user_id", idB_},
                  {"permission", "read"}})
                .status,
            201);
  // One row per join attempt: the channel, the joining token, and whether the join succeeds.
  const struct {
    std::string channel, token;
    bool joins;
  } cases[] = {
      {"note:" + note, tokenA_, true},       {"note:" + note, tokenB_, true},
      {"note:" + note, cleoToken, false},    {"note:" + note, server_->anonKey(), false},
      {"note:missing", tokenA_, false},      {"task:" + note, tokenA_, false},
      {"user:" + idA_, tokenA_, true},       {"user:" + idA_, tokenB_, false},
      {"room-with-a-name", cleoToken, true},
  };
  for (const auto& c : cases) {
    Socket socket = connect(v2);  // one each: a second join of a topic replaces the first
    const PhoenixMessage reply = join(*socket, v2, "realtime:" + c.channel, c.token);
    EXPECT_EQ(reply.payload["status"], c.joins ? "ok" : "error") << c.channel << reply.payload;
    if (!c.joins) {
      // Refused joins here give a reason beginning "Unauthorized".
      EXPECT_EQ(reply.payload["response"]["reason"].get<std::string>().rfind("Unauthorized", 0),
                0u);
    }
  }
  // The REST topic has no "realtime:" prefix; the service adds it.
  const json message = {
      {"messages", {{{"topic", "note:" + note}, {"event", "edit"}, {"payload", json::object()}}}}};
  const auto broadcast = [&](const std::string& token) {
    return httpRequest("POST", url("/realtime/v1/api/broadcast"), keyHeaders(token), message.dump())
        .status;
  };
  // The REST broadcast uses the join rule: Cleo, who cannot read the note, gets 403, and Ben, a
  // reader, gets 202.
  EXPECT_EQ(broadcast(cleoToken), 403);
  EXPECT_EQ(broadcast(tokenB_), 202);
}

// Published project templates reach every signed-in user; private ones and other users'
// profiles (whose change would carry every column) stay with their owner.
TEST_F(RealtimeTest, PublishedTemplatesReachOthersProfilesStayWithTheirOwner) {
  const Serializer v1 = Serializer::V1;
  Socket socket = connect(v1);
  join(*socket, v1, "realtime:ben", tokenB_,
       {{"postgres_changes", {tableBinding("project_templates"), tableBinding("profiles")}}});
  receive(*socket, v1);  // system

  // Neither the private template nor Ana's profile change reaches Ben, so the first frame he
  // receives is the public template.
  ASSERT_EQ(rest("POST", "/project_templates", tokenA_, {{"name", "private"}}).status, 201);
  ASSERT_EQ(rest("PATCH", "/profiles?id=eq." + idA_, tokenA_, {{"full_name", "Ana"}}).status, 204);
  ASSERT_EQ(
      rest("POST", "/project_templates", tokenA_, {{"name", "public"}, {"is_public", true}}).status,
      201);
  PhoenixMessage change = receive(*socket, v1);
  EXPECT_EQ(change.payload["data"]["table"], "project_templates");
  EXPECT_EQ(change.payload["data"]["record"]["name"], "public");

  // Ben's own profile change does reach him.
  ASSERT_EQ(rest("PATCH", "/profiles?id=eq." + idB_, tokenB_, {{"full_name", "Ben"}}).status, 204);
  change = receive(*socket, v1);
  EXPECT_EQ(change.payload["data"]["table"], "profiles");
  EXPECT_EQ(change.payload["data"]["record"]["full_name"], "Ben");
  EXPECT_FALSE(socket->next(std::chrono::milliseconds(300)));
}

TEST_F(RealtimeTest, FiltersSelectRowsAndEvents) {
  const Serializer v1 = Serializer::V1;
  Socket socket = connect(v1);
  const std::string kept = noteOf(tokenA_, "kept");
  const std::string other = noteOf(tokenA_, "other");
  const auto reply = join(*socket, v1, "realtime:filtered", tokenA_,
                          {{"postgres_changes",
                            {notesBinding("UPDATE", "id=eq." + kept),
                             notesBinding("INSERT", "title=in.(alpha,beta)")}}});
  receive(*socket, v1);  // system
  const json ids = reply.payload["response"]["postgres_changes"];

  // Neither this insert nor the update of `other` matches a binding, so the first frame is the
  // "beta" insert.
  noteOf(tokenA_, "gamma");  // insert not in the list
  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + other, tokenA_, {{"title", "x"}}).status, 204);
  noteOf(tokenA_, "beta");
  PhoenixMessage change = receive(*socket, v1);
  // "ids" lists only the binding that matched, here the INSERT binding.
  EXPECT_EQ(change.payload["ids"], json::array({ids[1]["id"]}));
  EXPECT_EQ(change.payload["data"]["record"]["title"], "beta");

  ASSERT_EQ(rest("PATCH", "/notes?id=eq." + kept, tokenA_, {{"title", "y"}}).status, 204);
  change = receive(*socket, v1);
  EXPECT_EQ(change.payload["ids"], json::array({ids[0]["id"]}));
  EXPECT_EQ(change.payload["data"]["record"]["id"], kept);
}

TEST_F(RealtimeTest, BroadcastsHonourSelfAckAndFraming) {
  const Serializer v1 = Serializer::V1, v2 = Serializer::V2;
  Socket one = connect(v1);
  Socket two = connect(v2);
  // Socket one acks and does not echo, and joins with the anon key; socket two echoes its own
  // broadcasts.
  join(*one, v1, "realtime:room", server_->anonKey(),
       {{"broadcast", {{"self", false}, {"ack", true}}}});
  join(*two, v2, "realtime:room", tokenB_, {{"broadcast", {{"self", true}}}});
  const json cursor = {{"type", "broadcast"}, {"event", "cursor"}, {"payload", {{"x", 1}}}};

  const std::string ref =
      send(*one, v1, "realtime:room", "broadcast", cursor, joinRefs_["realtime:room"]);
  // The sender with ack true and self false gets the reply to its ref and no copy of its own
  // broadcast.
  EXPECT_EQ(receive(*one, v1).ref, ref);  // the ack, and no echo
  PhoenixMessage got = receive(*two, v2);
  EXPECT_EQ(got.event, "broadcast");
  EXPECT_EQ(got.payload, cursor);
  // A relayed broadcast carries no join ref.
  EXPECT_FALSE(got.joinRef);

  send(*two, v2, "realtime:room", "broadcast", cursor, joinRefs_["realtime:room"]);
  // With self true, the sender receives its own broadcast before the other socket gets it.
  EXPECT_EQ(receive(*two, v2).payload, cursor);  // self
  EXPECT_EQ(receive(*one, v1).payload, cursor);

  // A kind-3 binary push: kind 4 to 2.0.0 sockets, a JSON broadcast to 1.0.0 ones.
  const std::string topic = "realtime:room", event = "cursor", payload = R"({"x":2})";
  std::string push = {3, 1, 2, static_cast<char>(topic.size()), static_cast<char>(event.size()),
                      0, 1};
  push += "7" + std::string("42") + topic + event + payload;
  two->sendBinary(push);
  const auto binary = two->next();
  ASSERT_TRUE(binary && binary->binary);
  const std::string expected =
      std::string{4, static_cast<char>(topic.size()), static_cast<char>(event.size()), 0, 1} +
      topic + event + payload;
  // The 2.0.0 sender, with self true, gets the binary frame back byte for byte.
  EXPECT_EQ(binary->data, expected);
  // The 1.0.0 socket receives the same push as a JSON broadcast with the payload parsed.
  got = receive(*one, v1);
  EXPECT_EQ(got.payload,
            json({{"type", "broadcast"}, {"event", "cursor"}, {"payload", {{"x", 2}}}}));

  // The REST topic "room" becomes "realtime:room", so both sockets receive it.
  const auto posted = httpRequest(
      "POST", url("/realtime/v1/api/broadcast"), keyHeaders(tokenA_),
      json{{"messages", {{{"topic", "room"}, {"event", "ping"}, {"payload", {{"n", 3}}}}}}}.dump());
  EXPECT_EQ(posted.status, 202) << posted.body;
  EXPECT_EQ(receive(*one, v1).payload["event"], "ping");
  EXPECT_EQ(receive(*two, v2).payload["payload"], json({{"n", 3}}));
  // A body without "messages" is refused with 400 before any channel check.
  EXPECT_EQ(httpRequest("POST", url("/realtime/v1/api/broadcast"), keyHeaders(), "{}").status, 400);
}

TEST_F(RealtimeTest, PresenceStateAndDiffs) {
  const Serializer v1 = Serializer::V1, v2 = Serializer::V2;
  const json withPresence = {{"presence", {{"key", "ana"}, {"enabled", true}}}};
  Socket ana = connect(v1);
  join(*ana, v1, "realtime:team", tokenA_, withPresence);
  // The presence_state sent on join is empty while nobody is tracked.
  EXPECT_EQ(receive(*ana, v1).payload, json::object());  // presence_state, nobody yet
  const std::string& anaJoin = joinRefs_["realtime:team"];

  send(*ana, v1, "realtime:team", "presence",
       {{"type", "presence"}, {"event", "track"}, {"payload", {{"status", "here"}}}}, anaJoin);
  // A track gets an ok reply, then a presence_diff that reaches the tracker too.
  EXPECT_EQ(receive(*ana, v1).payload["status"], "ok");
  PhoenixMessage diff = receive(*ana, v1);
  EXPECT_EQ(diff.event, "presence_diff");
  const json firstMeta = diff.payload["joins"]["ana"]["metas"][0];
  EXPECT_EQ(firstMeta["status"], "here");
  EXPECT_TRUE(firstMeta["phx_ref"].is_string());

  // A track whose payload is not an object is refused with a reason, and no diff follows.
  send(*ana, v1, "realtime:team", "presence",
       {{"type", "presence"}, {"event", "track"}, {"payload", "not a map"}}, anaJoin);
  EXPECT_EQ(receive(*ana, v1).payload["response"]["reason"],
            "Presence track payload must be a map");

  Socket ben = connect(v2);
  // Ben enables presence with no key, and his presence_state already holds Ana's first meta.
  join(*ben, v2, "realtime:team", tokenB_, {{"presence", {{"enabled", true}}}});
  const PhoenixMessage state = receive(*ben, v2);
  EXPECT_EQ(state.event, "presence_state");
  EXPECT_EQ(state.payload["ana"]["metas"][0], firstMeta);

  send(*ana, v1, "realtime:team", "presence",
       {{"type", "presence"}, {"event", "track"}, {"payload", {{"status", "away"}}}}, anaJoin);
  receive(*ana, v1);  // reply
  // Ana's own copy of the diff is read so her socket stays in step.
  receive(*ana, v1);  // own diff
  diff = receive(*ben, v2);
  EXPECT_EQ(diff.payload["joins"]["ana"]["metas"][0]["status"], "away");
  // Tracking again replaces the meta: the new one carries phx_ref_prev set to the old phx_ref, and
  // the old meta appears under leaves.
  EXPECT_EQ(diff.payload["joins"]["ana"]["metas"][0]["phx_ref_prev"], firstMeta["phx_ref"]);
  EXPECT_EQ(diff.payload["leaves"]["ana"]["metas"][0], firstMeta);

  // Dropping the socket, with no explicit untrack, gives a diff with no joins and Ana's last meta
  // under leaves.
  ana.reset();  // the socket drops: Ben sees Ana leave
  diff = receive(*ben, v2);
  EXPECT_EQ(diff.event, "presence_diff");
  EXPECT_EQ(diff.payload["joins"], json::object());
  EXPECT_EQ(diff.payload["leaves"]["ana"]["metas"][0]["status"], "away");
}

TEST_F(RealtimeTest, StopSendsCloseFrames) {
  Socket socket = connect(Serializer::V2);
  join(*socket, Serializer::V2, "realtime:a", tokenA_);
  server_->stop();
  // Stopping the server closes open sockets with code 1001, "going away" in RFC 6455.
  EXPECT_EQ(socket->waitForClose(), 1001);
}

}  // namespace
}  // namespace quill::server::testing
