// EventSink carries core events ("notes.changed", "auth.changed", "toast", ...) to whoever
// listens (the Workspace forwards them to the host). Emitted on the event loop only.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "quill/json.h"

namespace quill {

class EventSink {
 public:
  using Listener = std::function<void(const std::string& event, const json& payload)>;

  void setListener(Listener listener) { listener_ = std::move(listener); }
  void emit(const std::string& event, const json& payload) const {
    if (listener_) listener_(event, payload);
  }
  // The toast raised by the core: {type, title, description?}.
  void toast(const std::string& type, const std::string& title,
             const std::string& description = "") const {
    json payload = {{"type", type}, {"title", title}};
    if (!description.empty()) payload["description"] = description;
    emit("toast", payload);
  }

 private:
  Listener listener_;
};

}  // namespace quill
