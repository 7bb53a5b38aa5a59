// RealtimeHub: the state of every realtime socket and its joined channels, and the Phoenix
// channel protocol on top of it (heartbeats, join/leave, token updates, broadcast, presence,
// postgres_changes fan-out). Sockets' messages arrive on their connection's thread, committed
// changes and REST broadcasts on request threads, other instances' ones on the fan-out's thread:
// one mutex guards everything; sending only queues on the peer, so no call blocks on a slow client.
//
// Lock order: mutex_ may be held while waiting for the storage lock (a join checks that the
// token's account exists), and the ChangeFeed's mutex while taking mutex_ (publishChanges runs
// as a feed listener). publishChanges never holds mutex_ while it reads storage, and nobody
// holding the storage lock waits for mutex_ or the feed (ObservedStorage publishes after
// releasing it), so no cycle can form.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "auth/caller.h"
#include "http/websocket.h"
#include "realtime/change_binding.h"
#include "realtime/channel_auth.h"
#include "realtime/phoenix_frame.h"
#include "realtime/presence.h"
#include "realtime/readable_changes.h"

namespace quill::server {

class RealtimeHub {
 public:
  static constexpr size_t kMaxChannelsPerSocket = 100;

  // `storage` answers who besides a row's owner may read it; it must outlive the hub.
  RealtimeHub(Keys keys, Storage& storage);

  // Registers an accepted socket; returns its id for the calls below.
  uint64_t connect(std::shared_ptr<WebSocketPeer> peer, Serializer serializer);
  // One frame from the socket. A frame that is not a Phoenix message closes the socket.
  void receive(uint64_t socket, std::string_view frame, bool binary);
  // The socket is gone: its channels leave (presence leaves are pushed to the others).
  void disconnect(uint64_t socket);

  // Pushes each change to the channels whose bindings match and whose user may receive it (see
  // canReceive): the owner at once; other users after one storage read check per committed
  // transaction, made without holding the hub's mutex. Called on the committing worker.
  void publishChanges(const CommittedChanges& committed);
  // A broadcast from the server's REST endpoint to every channel joined on `topic`.
  void broadcast(const std::string& topic, const std::string& event, const nlohmann::json& payload);
  // A broadcast another server instance received: to every channel joined on `topic` here.
  void deliverBroadcast(const std::string& topic, const nlohmann::json& body);

  // Where broadcasts received here (from sockets or REST) are also handed, to reach the other
  // instances; called under the hub's mutex, so it must only queue. Set before sockets connect.
  using BroadcastRelay = std::function<void(const std::string& topic, const nlohmann::json& body)>;
  void relayTo(BroadcastRelay relay);

 private:
  struct Channel {
    uint64_t id = 0;
    std::string topic;  // "realtime:<name>"
    std::optional<std::string> joinRef;
    ChannelIdentity identity;
    std::vector<ChangeBinding> bindings;
    bool self = false;  // receive own broadcasts
    bool ack = false;   // reply to each broadcast
    std::string presenceKey;
  };
  // A change bound for one channel, planned under the mutex and sent under it again after the
  // read check; the channel is looked up again then (it may have left meanwhile).
  struct PlannedPush {
    uint64_t socket = 0;
    std::string topic;
    uint64_t channel = 0;  // Channel::id when planned
    std::string userId;
    size_t change = 0;            // index into CommittedChanges::changes
    nlohmann::json ids;           // the matching bindings' ids
    bool needsReadCheck = false;  // not the owner: sent only when storage says the user reads it
  };
  struct Socket {
    std::shared_ptr<WebSocketPeer> peer;
    Serializer serializer = Serializer::V1;
    std::map<std::string, Channel> channels;  // by topic
  };

  std::vector<PlannedPush> planPushes(const CommittedChanges& committed, int64_t now);
  void deliver(std::vector<PlannedPush>& plan, const ReadAnswers& readable,
               const CommittedChanges& committed, int64_t now);

  void handle(Socket& socket, const PhoenixMessage& message);
  void join(Socket& socket, const PhoenixMessage& message);
  void leave(Socket& socket, const PhoenixMessage& message);
  void updateToken(Socket& socket, Channel& channel, const PhoenixMessage& message);
  void relayBroadcast(Socket& socket, const Channel& channel, const PhoenixMessage& message);
  void relayBinary(Socket& socket, const BinaryBroadcast& broadcast);
  void presence(Socket& socket, Channel& channel, const PhoenixMessage& message);
  // Ends a channel: its presence leaves and, when told, a phx_close to its client.
  void removeChannel(Socket& socket, std::string topic, bool sendClose);

  void reply(Socket& socket, const PhoenixMessage& request, const std::string& status,
             nlohmann::json response);
  void push(Socket& socket, const Channel& channel, const std::string& event,
            nlohmann::json payload);
  void pushPresenceDiff(const std::string& topic, const nlohmann::json& diff);
  // `body` as a broadcast push to every channel joined on the topic here.
  void sendBroadcast(const std::string& topic, const nlohmann::json& body);
  // Calls `visit(socket, channel)` for every channel joined on the topic.
  template <typename Visit>
  void forEachChannel(const std::string& topic, Visit visit);

  Keys keys_;
  Storage& storage_;
  std::mutex mutex_;
  uint64_t nextId_ = 1;
  std::map<uint64_t, Socket> sockets_;
  PresenceRegistry presence_;
  BroadcastRelay relay_;
};

}  // namespace quill::server
