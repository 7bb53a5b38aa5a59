// The two shapes of a bridge reply, built in one place for the core and the host:
// {ok:true, value} and {ok:false, error:{code, message}}.
#pragma once

#include <string>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

inline json okReply(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

inline json errorReply(const Error& error) {
  return {{"ok", false},
          {"error", {{"code", std::string(codeName(error.code))}, {"message", error.message}}}};
}

}  // namespace quill
