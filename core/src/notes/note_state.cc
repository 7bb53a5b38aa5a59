// The note store's state and its patch publication (see note_state.h). Event loop only.
#include "notes/note_state.h"

#include <algorithm>
#include <unordered_set>

namespace quill {
namespace {

// A note without an id gives "", so all such notes share one key in upsert, remove and publish.
std::string idOf(const json& note) { return note.value("id", ""); }

}  // namespace

NoteState::NoteState(const EventSink& events) : events_(events) {}

// Replaces the list without publishing. publishedNotes_ keeps the last publication, so the next
// publish sends only the differences.
void NoteState::setNotes(std::vector<json> notes) { notes_ = std::move(notes); }

void NoteState::upsert(const json& note) {
  // Linear search by id. A match is replaced in place, keeping list order; a new note goes last.
  auto it = std::find_if(notes_.begin(), notes_.end(),
                         [&](const json& n) { return idOf(n) == idOf(note); });
  if (it == notes_.end()) {
    notes_.push_back(note);
  } else {
    *it = note;
  }
}

void NoteState::remove(const std::string& id) {
  notes_.erase(std::remove_if(notes_.begin(), notes_.end(),
                              [&](const json& n) { return idOf(n) == id; }),
               notes_.end());
}

void NoteState::setLoading(bool loading) { loading_ = loading; }

void NoteState::setError(json error) { error_ = std::move(error); }

// Always the whole current state, whatever was last published.
json NoteState::snapshot() const {
  return {{"notes", notes_}, {"loading", loading_}, {"error", error_}};
}

void NoteState::publish() {
  json patch = json::object();
  json upserts = json::array();
  std::unordered_set<std::string> current;
  for (const auto& note : notes_) {
    std::string id = idOf(note);
    current.insert(id);
    auto published = publishedNotes_.find(id);
    // Compares whole JSON values, so a note whose version went from 1 to 2 is sent again in full
    // under "upsert".
    if (published == publishedNotes_.end() || published->second != note) {
      upserts.push_back(note);
      publishedNotes_[id] = note;
    }
  }
  json removed = json::array();
  // Removes published ids that are no longer in the list. erase's returned iterator keeps the loop
  // valid.
  for (auto it = publishedNotes_.begin(); it != publishedNotes_.end();) {
    if (current.count(it->first)) {
      ++it;
      continue;
    }
    removed.push_back(it->first);
    it = publishedNotes_.erase(it);
  }
  if (!upserts.empty()) patch["upsert"] = std::move(upserts);
  if (!removed.empty()) patch["remove"] = std::move(removed);
  // The chained assignment updates the published copy and sets the patch value in one step.
  if (loading_ != publishedLoading_) patch["loading"] = publishedLoading_ = loading_;
  if (error_ != publishedError_) patch["error"] = publishedError_ = error_;
  // Nothing is emitted when nothing differs, so two publish calls in a row emit at most once.
  if (!patch.empty()) events_.emit("notes.changed", patch);
}

}  // namespace quill
