// A store's published state and its patches (see list_state.h). Event loop only.
#include "stores/list_state.h"

#include "stores/record_helpers.h"

namespace quill {

ListState::ListState(const EventSink& events, std::string eventName, std::string listKey)
    : events_(events), eventName_(std::move(eventName)), listKey_(std::move(listKey)) {}

// Marks the whole list dirty, so the next publish compares every record with what was last
// published. When a view is set, a record whose id was already present and whose content is equal
// keeps its old view, and the view function is not called again. For example, reloading 10,000
// records of which one changed calls the view once.
void ListState::setRecords(std::vector<json> records) {
  allDirty_ = true;
  std::vector<json> views;
  if (view_) {
    views.reserve(records.size());
    for (const auto& record : records) {
      auto old = index_.find(idOf(record));
      bool unchanged = old != index_.end() && records_[old->second] == record;
      views.push_back(unchanged ? std::move(views_[old->second]) : view_(record));
    }
  }
  records_ = std::move(records);
  views_ = std::move(views);
  index_.clear();
  // Rebuilds the id-to-position index from scratch after the swap. If two records share an id, the
  // later position wins.
  for (size_t i = 0; i < records_.size(); ++i) index_[idOf(records_[i])] = i;
}

// Marks only this id dirty. A new id is appended at the end, and an existing one is replaced in
// place, so list order and the views_ positions stay aligned with records_.
void ListState::upsert(const json& record) {
  std::string id = idOf(record);
  dirty_.insert(id);
  auto it = index_.find(id);
  if (it == index_.end()) {
    index_[id] = records_.size();
    records_.push_back(record);
    if (view_) views_.push_back(view_(record));
  } else {
    records_[it->second] = record;
    if (view_) views_[it->second] = view_(record);
  }
}

void ListState::remove(const std::string& id) {
  auto it = index_.find(id);
  // An unknown id is ignored and is not marked dirty, so nothing is published for it.
  if (it == index_.end()) return;
  dirty_.insert(id);
  size_t at = it->second;
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
  if (view_) views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(at));
  index_.erase(it);
  // Erasing shifts every later element down by one, so each index entry past the removed position
  // is decremented to keep index_ matching records_.
  for (auto& [key, position] : index_) {
    if (position > at) --position;
  }
}

void ListState::setLoading(bool loading) { loading_ = loading; }

void ListState::setError(json error) { error_ = std::move(error); }

void ListState::setMap(const std::string& name, std::map<std::string, json> entries) {
  maps_[name] = std::move(entries);
}

const json* ListState::find(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : &records_[it->second];
}

const std::map<std::string, json>& ListState::map(const std::string& name) const {
  static const std::map<std::string, json> kEmpty;
  auto it = maps_.find(name);
  return it == maps_.end() ? kEmpty : it->second;
}

json ListState::snapshot() const {
  // Holds the full state, not a patch: the list holds views when a view is set, and each keyed map
  // becomes a JSON object.
  json state = {{listKey_, view_ ? views_ : records_}, {"loading", loading_}, {"error", error_}};
  for (const auto& [name, entries] : maps_) {
    json map = json::object();
    for (const auto& [key, value] : entries) map[key] = value;
    state[name] = std::move(map);
  }
  return state;
}

// Compares the current map with the copy last published. Keys that are new or changed carry their
// value, and keys now gone carry null. The current map then becomes the published copy, so a
// second call with no setMap in between returns an empty object.
json ListState::mapPatch(const std::string& name) {
  const auto& current = maps_[name];
  auto& published = publishedMaps_[name];
  json changed = json::object();
  for (const auto& [key, value] : current) {
    auto it = published.find(key);
    if (it == published.end() || it->second != value) changed[key] = value;
  }
  for (const auto& [key, value] : published) {
    if (!current.count(key)) changed[key] = nullptr;
  }
  published = current;
  return changed;
}

void ListState::collectRecordPatch(json& upserts, json& removed) {
  auto check = [&](const std::string& id) {
    auto at = index_.find(id);
    auto last = publishedRecords_.find(id);
    if (at != index_.end()) {
      const json& current = shown(at->second);
      // A record whose shown form equals the published one is left out of the patch.
      if (last != publishedRecords_.end() && last->second == current) return;
      upserts.push_back(current);
      publishedRecords_[id] = current;
    } else if (last != publishedRecords_.end()) {
      removed.push_back(id);
      publishedRecords_.erase(last);
    }
  };
  // After a full replacement, published ids missing from the new list are reported removed first,
  // then every current record is checked. Otherwise only the ids touched since the last
  // publication are checked.
  if (allDirty_) {
    std::vector<std::string> gone;
    for (const auto& [id, record] : publishedRecords_) {
      if (!find(id)) gone.push_back(id);
    }
    for (const auto& id : gone) check(id);
    for (const auto& record : records_) check(idOf(record));
  } else {
    for (const auto& id : dirty_) check(id);
  }
  allDirty_ = false;
  dirty_.clear();
}

void ListState::publish() {
  json patch = json::object();
  json upserts = json::array();
  json removed = json::array();
  collectRecordPatch(upserts, removed);
  if (!upserts.empty()) patch["upsert"] = std::move(upserts);
  if (!removed.empty()) patch["remove"] = std::move(removed);
  // Loading and error go into the patch only when they differ from the last published value, which
  // is updated in the same step.
  if (loading_ != publishedLoading_) patch["loading"] = publishedLoading_ = loading_;
  if (error_ != publishedError_) patch["error"] = publishedError_ = error_;
  for (const auto& [name, entries] : maps_) {
    json changed = mapPatch(name);
    if (!changed.empty()) patch[name] = std::move(changed);
  }
  // When nothing differs, no event is emitted at all.
  if (!patch.empty()) events_.emit(eventName_, patch);
}

}  // namespace quill
