// NoteChannels carries the live co-editing of shared notes: for each note open in an editor it
// keeps the realtime channel "note:<id>" (the server admits only the note's owner and the users
// holding a share on it), publishes this user's presence there ({name, color, can_edit} under
// the user's id) and relays what the page sends to the others. What arrives is forwarded as
// events: "collab.message" {noteId, event, payload} for a broadcast of another member,
// "collab.presence" {noteId, peers} with the other users present after each presence change,
// and "collab.status" {noteId, status, reason?} for each change of the channel's state. The
// document updates themselves are the page's business; the core only carries them.
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <map>
#include <memory>
#include <string>

#include "env/event_sink.h"
#include "quill/error.h"
#include "quill/json.h"
#include "realtime/realtime_client.h"

namespace quill {

class NoteChannels {
 public:
  struct Presence {
    std::string name;
    std::string color;
    bool canEdit = false;
  };

  NoteChannels(RealtimeClient& realtime, const EventSink& events);
  ~NoteChannels();

  // Joins the note's channel as `userId` (joined already: the presence is updated) and answers
  // its first status: {status: "SUBSCRIBED"}, {status: "CHANNEL_ERROR", reason} when the
  // server refuses, or {status: "PENDING"} when neither came within the wait (the channel keeps
  // trying and reports later statuses as events).
  boost::asio::awaitable<Result<json>> join(std::string noteId, std::string userId,
                                            Presence presence);
  // Leaves the note's channel (nothing when not joined).
  void leave(const std::string& noteId);
  // Sends a broadcast to the note's other members; fails when the note's channel is not open.
  Result<void> send(const std::string& noteId, const std::string& event, json payload);
  // Leaves every channel (the session ended).
  void leaveAll();

  // The other users present in a channel's presence map, without `ownKey`'s entries:
  // [{user_id, name, color, can_edit}], one per user.
  static json peersOf(const json& presence, const std::string& ownKey);

  // How long join() waits for the first status.
  static constexpr int kJoinWaitMs = 5000;

 private:
  struct Channel;
  RealtimeClient& realtime_;
  const EventSink& events_;
  std::map<std::string, std::shared_ptr<Channel>> channels_;
};

}  // namespace quill
