// RealtimeClient against the real server on loopback: a row change reaches the channel bound to
// its table, a refused join reports the server's reason, presence and broadcasts pass between
// two clients, and a connection cut by a proxy in between is made again with every channel
// joined anew (the next change arrives).
#include "realtime/realtime_client.h"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <functional>
#include <list>
#include <thread>

#include "test_backend.h"

namespace quill {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Forwards loopback connections to the server on its own thread; cutAll() ends every open one.
class CuttingProxy {
 public:
  // Binding port 0 lets the system pick a free port, read back by port(); accept is armed before
  // the thread starts so run has work and does not return at once.
  explicit CuttingProxy(uint16_t target) : target_(target), acceptor_(io_, {tcp::v4(), 0}) {
    accept();
    thread_ = std::thread([this] { io_.run(); });
  }
  ~CuttingProxy() {
    // Closing the acceptor and every socket on the proxy's thread makes all pending operations
    // finish with errors, so run runs out of work and the join returns.
    asio::post(io_, [this] {
      acceptor_.close();
      closeAll();
    });
    thread_.join();
  }
  uint16_t port() const { return acceptor_.local_endpoint().port(); }
  void cutAll() {
    // Posted because the sockets are used on the proxy's thread; to the client this looks like a
    // dropped connection.
    asio::post(io_, [this] { closeAll(); });
  }

 private:
  // One proxied connection: both sockets and a buffer per direction, kept alive by the shared_ptr
  // each pending handler holds.
  struct Pair {
    explicit Pair(asio::io_context& io) : client(io), server(io) {}
    tcp::socket client, server;
    std::array<char, 8192> up{}, down{};
  };
  void closeAll() {
    boost::system::error_code ignored;
    for (auto& pair : pairs_) {
      pair->client.close(ignored);
      pair->server.close(ignored);
    }
    // Pairs still held by pending handlers are freed only once those handlers run with their
    // errors.
    pairs_.clear();
  }
  void accept() {
    auto pair = std::make_shared<Pair>(io_);
    acceptor_.async_accept(pair->client, [this, pair](boost::system::error_code failed) {
      // After the acceptor closes, the failed accept ends the chain without re-arming.
      if (failed) return;
      // The connection to the server is made synchronously; if it fails, the accepted client
      // socket goes away with the pair.
      pair->server.connect({asio::ip::make_address("127.0.0.1"), target_}, failed);
      if (!failed) {
        pairs_.push_back(pair);
        pump(pair, pair->client, pair->server, pair->up);
        pump(pair, pair->server, pair->client, pair->down);
      }
      // Re-armed after each connection, so the client's reconnection also passes through the
      // proxy.
      accept();
    });
  }
  void pump(std::shared_ptr<Pair> pair, tcp::socket& from, tcp::socket& to,
            std::array<char, 8192>& buffer) {
    // The handler refers to sockets and a buffer inside the pair, which stays alive because pair
    // is captured too.
    from.async_read_some(asio::buffer(buffer), [this, pair, &from, &to, &buffer](
                                                   boost::system::error_code failed, size_t n) {
      if (failed) return;
      // A blocking write on the proxy's thread; a failure on either side ends this direction.
      asio::write(to, asio::buffer(buffer.data(), n), failed);
      if (!failed) pump(pair, from, to, buffer);
    });
  }

  uint16_t target_;
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::list<std::shared_ptr<Pair>> pairs_;
  std::thread thread_;
};

uint16_t portOf(const std::string& url) {
  return static_cast<uint16_t>(std::stoi(url.substr(url.rfind(':') + 1)));
}

class RealtimeClientTest : public ::testing::Test {
 protected:
  // The id that row changes must carry in user_id.
  void SetUp() override { userId = rig.signUpNewUser("listener@example.com"); }

  RealtimeConfig configFor(CoreRig& core, const std::string& url) {
    RealtimeConfig config;
    config.url = url;
    config.apiKey = server.anonKey();
    // The token comes from core's session on each join, so core must outlive the client.
    config.accessToken = [&core]() { return core.backend.auth().accessToken(); };
    // Short waits keep a reconnection well inside runUntil's five seconds: the first retry after a
    // cut comes 50 ms later.
    config.backoff = {std::chrono::milliseconds(50), std::chrono::milliseconds(200)};
    return config;
  }

  // Runs the rig's loop until `done` holds or five seconds pass.
  bool runUntil(const std::function<bool()>& done) {
    // restart lets the loop run again after an earlier call ran out of work.
    rig.io.restart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      // Runs handlers in slices of at most 20 ms so done is checked often.
      rig.io.run_one_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  void insertNote(const std::string& title) {
    // The insert runs on the rig's loop, so it progresses only while runUntil drives it.
    asio::co_spawn(
        rig.io,
        [this, title]() -> asio::awaitable<void> {
          json row = json::object();
          row["title"] = title;
          co_await rig.backend.from("notes").insert(std::move(row)).execute();
        },
        asio::detached);
  }

  static ChannelSpec channel(const std::string& name, bool followNotes = false) {
    ChannelSpec spec;
    spec.name = name;
    if (followNotes) {
      // Every event on public.notes.
      spec.postgresChanges =
          json::array({{{"event", "*"}, {"schema", "public"}, {"table", "notes"}}});
    }
    return spec;
  }

  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  std::string userId;
};

TEST_F(RealtimeClientTest, RowChangesArriveAndRefusedJoinsSayWhy) {
  RealtimeClient client(rig.io.get_executor(), configFor(rig, server.url()));
  std::vector<std::string> statuses;
  std::vector<json> changes;
  client.subscribe(channel("own-notes", true), {[&](const json& data) { changes.push_back(data); },
                                                {},
                                                {},
                                                [&](const std::string& status, const std::string&) {
                                                  statuses.push_back(status);
                                                }});
  std::string refusal;
  // The server refuses this topic; the reason is checked to start with "Unauthorized" below.
  client.subscribe(channel("note:not-a-readable-note"),
                   {{}, {}, {}, [&](const std::string& status, const std::string& reason) {
                      if (status == "CHANNEL_ERROR") refusal = reason;
                    }});
  // Both the first channel's status and the refusal must arrive.
  ASSERT_TRUE(runUntil([&] { return !statuses.empty() && !refusal.empty(); }));
  EXPECT_EQ(statuses.front(), "SUBSCRIBED");
  EXPECT_EQ(refusal.rfind("Unauthorized", 0), 0u) << refusal;

  insertNote("heard at once");
  ASSERT_TRUE(runUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(changes[0]["type"], "INSERT");
  EXPECT_EQ(changes[0]["record"]["title"], "heard at once");
  // The row belongs to the user signed up in SetUp.
  EXPECT_EQ(changes[0]["record"]["user_id"], userId);
}

TEST_F(RealtimeClientTest, ACutConnectionIsMadeAgainAndTheChannelRejoined) {
  // The client reaches the server through the proxy so the test can cut its TCP connection.
  CuttingProxy proxy(portOf(server.url()));
  RealtimeClient client(rig.io.get_executor(),
                        configFor(rig, "http://127.0.0.1:" + std::to_string(proxy.port())));
  int subscribed = 0;
  std::vector<std::string> titles;
  client.subscribe(channel("own-notes", true),
                   {[&](const json& data) { titles.push_back(data["record"]["title"]); },
                    {},
                    {},
                    [&](const std::string& status, const std::string&) {
                      if (status == "SUBSCRIBED") ++subscribed;
                    }});
  ASSERT_TRUE(runUntil([&] { return subscribed == 1; }));
  proxy.cutAll();
  // The cut surfaces as a read failure that ends the session.
  ASSERT_TRUE(runUntil([&] { return !client.connected(); }));
  // After the first backoff step the client reconnects and rejoins, giving a second SUBSCRIBED.
  ASSERT_TRUE(runUntil([&] { return subscribed == 2; })) << "joined again after the cut";
  insertNote("after the cut");
  ASSERT_TRUE(runUntil([&] { return !titles.empty(); }));
  // Exactly one change: the insert after the cut, delivered once.
  EXPECT_EQ(titles, std::vector<std::string>{"after the cut"});
}

TEST_F(RealtimeClientTest, PresenceAndBroadcastsReachTheOtherMember) {
  TempDir otherDir;
  CoreRig other{server, otherDir.path()};
  other.signUpNewUser("speaker@example.com");
  RealtimeClient listener(rig.io.get_executor(), configFor(rig, server.url()));
  // Both clients run on the test thread's loop; the speaker joins with its session's token.
  RealtimeConfig speakerConfig = configFor(rig, server.url());
  speakerConfig.accessToken =
      [token = other.backend.auth().getSession()->accessToken]() -> asio::awaitable<std::string> {
    co_return token;
  };
  RealtimeClient speaker(rig.io.get_executor(), speakerConfig);
  json seen = json::object();
  std::vector<std::pair<std::string, json>> received;
  ChannelSpec room = channel("room-42");
  // Both subscriptions copy this spec, so each asks for presence.
  room.presence = true;
  listener.subscribe(room, {{},
                            [&](const std::string& event, const json& payload) {
                              received.emplace_back(event, payload);
                            },
                            [&](const json& presence) { seen = presence; },
                            {}});
  bool speakerJoined = false;
  const auto speakerChannel =
      speaker.subscribe(room, {{}, {}, {}, [&](const std::string& status, const std::string&) {
                                 speakerJoined = speakerJoined || status == "SUBSCRIBED";
                               }});
  ASSERT_TRUE(runUntil([&] { return speakerJoined; }));
  speaker.track(speakerChannel, {{"user", "speaker"}});
  // Only the speaker tracks, so the listener's map should hold one key.
  ASSERT_TRUE(runUntil([&] { return seen.size() == 1; })) << seen;
  EXPECT_EQ(seen.begin().value()["metas"][0]["user"], "speaker");

  speaker.broadcast(speakerChannel, "edit", {{"text", "bonjour"}});
  ASSERT_TRUE(runUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received[0].first, "edit");
  EXPECT_EQ(received[0].second["text"], "bonjour");

  speaker.unsubscribe(speakerChannel);
  // The leave makes the server send a diff whose leaves empty the speaker's key, which
  // applyPresenceDiff then removes.
  ASSERT_TRUE(runUntil([&] { return seen.empty(); })) << "a member who leaves is gone";
}

}  // namespace
}  // namespace quill
