// MethodTable is the bridge's one table from method names ("notes.addNote") to coroutine
// handlers taking JSON arguments and returning JSON. call() turns every outcome into the reply
// {ok:true, value} or {ok:false, error:{code, message}}; exceptions become code "internal".
// Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quill/error.h"
#include "quill/json.h"

namespace quill {

class MethodTable {
 public:
  using Handler = std::function<boost::asio::awaitable<Result<json>>(json args)>;

  void add(std::string name, Handler handler);
  // The reply for one call; unknown names answer code "unknown_method".
  boost::asio::awaitable<json> call(std::string name, json args) const;
  std::vector<std::string> names() const;  // sorted

 private:
  std::map<std::string, Handler> handlers_;
};

json okReply(json value);
json errorReply(const Error& error);

// Argument readers: a missing or mistyped argument is Error{"invalid_args", <which and why>}.
Result<std::string> stringArg(const json& args, const std::string& name);
Result<std::optional<std::string>> optionalStringArg(const json& args, const std::string& name);
Result<bool> boolArg(const json& args, const std::string& name, bool fallback);
Result<json> objectArg(const json& args, const std::string& name);

}  // namespace quill
