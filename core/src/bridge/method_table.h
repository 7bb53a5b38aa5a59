// MethodTable is the bridge's one table from method names ("notes.addNote") to coroutine
// handlers. A method is bound once with its arguments (name, type, default) and a one-line
// description: the table checks and fills the arguments before the handler runs, and
// describe() lists every method and event, which the UI's typed method map is checked against.
// call() turns every outcome into {ok:true, value} or {ok:false, error:{code, message}};
// exceptions become code "internal". Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quill/bridge_reply.h"
#include "quill/error.h"
#include "quill/json.h"

namespace quill {

enum class ArgType { kString, kBool, kInteger, kObject, kArray, kAny };

struct ArgSpec {
  std::string name;
  ArgType type;
  bool required = true;
  json fallback;  // the value used when an optional argument is missing (null: none)
};

// Required and optional arguments, spelled where methods are bound.
inline ArgSpec arg(std::string name, ArgType type) { return {std::move(name), type, true, {}}; }
inline ArgSpec optionalArg(std::string name, ArgType type, json fallback = nullptr) {
  return {std::move(name), type, false, std::move(fallback)};
}

// The checked arguments of one call, every declared name present (null when optional and
// missing without a fallback).
class Args {
 public:
  explicit Args(json values) : values_(std::move(values)) {}
  std::string text(const std::string& name) const;
  std::optional<std::string> optionalText(const std::string& name) const;
  bool flag(const std::string& name) const;
  int64_t integer(const std::string& name) const;
  const json& value(const std::string& name) const;

 private:
  json values_;
};

class MethodTable {
 public:
  using Handler = std::function<boost::asio::awaitable<Result<json>>(Args args)>;

  void bind(std::string name, std::string description, std::vector<ArgSpec> args, Handler handler);
  void declareEvent(std::string name, std::string description);
  // The reply for one call; unknown names answer code "unknown_method".
  boost::asio::awaitable<json> call(std::string name, json args) const;
  std::vector<std::string> names() const;  // sorted
  // {methods: [{name, description, args: [{name, type, required, default?}]}],
  //  events: [{name, description}]}, sorted by name.
  json describe() const;

 private:
  struct Method {
    std::string description;
    std::vector<ArgSpec> args;
    Handler handler;
  };
  std::map<std::string, Method> methods_;
  std::map<std::string, std::string> events_;
};

// A store result as a method's value: nothing (null), or the value itself.
inline Result<json> valueOf(const Result<void>& result) {
  if (!result) return tl::unexpected(result.error());
  return json();
}
template <class T>
Result<json> valueOf(const Result<T>& result) {
  if (!result) return tl::unexpected(result.error());
  return json(*result);
}

// The arguments checked against their declaration: a missing required argument or a value of
// the wrong type is Error{invalid_args, "Argument 'id' is required"}.
Result<json> checkArgs(const std::vector<ArgSpec>& specs, const json& given);

}  // namespace quill
