// ListState is a store's published state: its list of records under `listKey` ("notes",
// "folders"), `loading`, `error`, and optional keyed maps ("noteFolders": note id -> folder ids).
// publish() emits `eventName` ("notes.changed") with only what differs from the last publication:
// {upsert: [records], remove: [ids], loading, error, <map>: {key: value or null}}, never the
// whole list, so one edit among 10,000 records costs one record on the wire. A store may publish
// a view of each record (what its list shows) instead of the whole record. Event loop only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "env/event_sink.h"
#include "quill/json.h"

namespace quill {

class ListState {
 public:
  ListState(const EventSink& events, std::string eventName, std::string listKey);

  // What is published of a record (the record itself when unset).
  void setView(std::function<json(const json&)> view) { view_ = std::move(view); }
  // Replaces the list; the views of records equal to the ones they replace are kept.
  void setRecords(std::vector<json> records);
  void upsert(const json& record);  // replaces by id or appends
  void remove(const std::string& id);
  void setLoading(bool loading);
  void setError(json error);  // text or null
  // Replaces one keyed map entirely (the patch carries only the entries that changed).
  void setMap(const std::string& name, std::map<std::string, json> entries);

  const std::vector<json>& records() const { return records_; }
  // What is published of a record.
  json viewOf(const json& record) const { return view_ ? view_(record) : record; }
  const json* find(const std::string& id) const;
  const std::map<std::string, json>& map(const std::string& name) const;
  // {<listKey>: [views of the records], loading, error, <map>: {...}}
  json snapshot() const;
  // Emits the event with what changed since the last publication (nothing when equal).
  void publish();

 private:
  json mapPatch(const std::string& name);
  void collectRecordPatch(json& upserts, json& removed);

  const EventSink& events_;
  std::string eventName_;
  std::string listKey_;
  std::function<json(const json&)> view_;
  std::vector<json> records_;
  // With a view set, views_[i] is what is published of records_[i]; without one it stays empty.
  std::vector<json> views_;
  const json& shown(size_t i) const { return view_ ? views_[i] : records_[i]; }
  std::unordered_map<std::string, size_t> index_;
  bool loading_ = false;
  json error_;
  std::map<std::string, std::map<std::string, json>> maps_;
  std::unordered_set<std::string> dirty_;  // ids touched since the last publication
  bool allDirty_ = false;                  // the whole list was replaced
  std::unordered_map<std::string, json> publishedRecords_;
  bool publishedLoading_ = false;
  json publishedError_;
  std::map<std::string, std::map<std::string, json>> publishedMaps_;
};

}  // namespace quill
