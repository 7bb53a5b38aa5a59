// NoteState is the note store's published state {notes, loading, error} and the patches it
// emits as "notes.changed": only what differs from the last publication (upsert, remove,
// loading, error), never the whole list. Event loop only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "bridge/event_sink.h"
#include "quill/json.h"

namespace quill {

class NoteState {
 public:
  explicit NoteState(const EventSink& events);

  void setNotes(std::vector<json> notes);  // replaces the list
  void upsert(const json& note);           // replaces by id or appends
  void remove(const std::string& id);
  void setLoading(bool loading);
  void setError(json error);               // text or null

  const std::vector<json>& notes() const { return notes_; }
  // {notes, loading, error}
  json snapshot() const;
  // Emits "notes.changed" with what changed since the last publication (nothing when equal).
  void publish();

 private:
  const EventSink& events_;
  std::vector<json> notes_;
  bool loading_ = false;
  json error_;
  std::unordered_map<std::string, json> publishedNotes_;
  bool publishedLoading_ = false;
  json publishedError_;
};

}  // namespace quill
