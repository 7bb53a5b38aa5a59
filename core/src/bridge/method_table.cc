// The bridge dispatcher and its argument readers (see method_table.h). Event loop only.
#include "bridge/method_table.h"

#include <iostream>

namespace quill {
namespace {

Error invalid(const std::string& name, const std::string& why) {
  return Error{"invalid_args", "Argument '" + name + "' " + why};
}

bool present(const json& args, const std::string& name) {
  return args.is_object() && args.contains(name) && !args[name].is_null();
}

}  // namespace

void MethodTable::add(std::string name, Handler handler) {
  handlers_[std::move(name)] = std::move(handler);
}

boost::asio::awaitable<json> MethodTable::call(std::string name, json args) const {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) co_return errorReply({"unknown_method", "Unknown method: " + name});
  if (!args.is_null() && !args.is_object()) {
    co_return errorReply({"invalid_args", "Arguments must be an object"});
  }
  try {
    // Arguments prepared before the co_await: g++ 12 destroys a conditional's temporary twice
    // when it lives across a suspension.
    json callArgs = json::object();
    if (!args.is_null()) callArgs = std::move(args);
    Result<json> value = co_await it->second(std::move(callArgs));
    co_return value ? okReply(std::move(*value)) : errorReply(value.error());
  } catch (const std::exception& e) {
    std::cerr << "[Bridge] " << name << " failed: " << e.what() << "\n";
    co_return errorReply({"internal", e.what()});
  }
}

std::vector<std::string> MethodTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

json okReply(json value) { return {{"ok", true}, {"value", std::move(value)}}; }

json errorReply(const Error& error) {
  return {{"ok", false}, {"error", {{"code", error.code}, {"message", error.message}}}};
}

Result<std::string> stringArg(const json& args, const std::string& name) {
  if (!present(args, name)) return tl::unexpected(invalid(name, "is required"));
  if (!args[name].is_string()) return tl::unexpected(invalid(name, "must be a string"));
  return args[name].get<std::string>();
}

Result<std::optional<std::string>> optionalStringArg(const json& args, const std::string& name) {
  if (!present(args, name)) return std::optional<std::string>{};
  if (!args[name].is_string()) return tl::unexpected(invalid(name, "must be a string"));
  return std::optional<std::string>{args[name].get<std::string>()};
}

Result<bool> boolArg(const json& args, const std::string& name, bool fallback) {
  if (!present(args, name)) return fallback;
  if (!args[name].is_boolean()) return tl::unexpected(invalid(name, "must be true or false"));
  return args[name].get<bool>();
}

Result<json> objectArg(const json& args, const std::string& name) {
  if (!present(args, name)) return tl::unexpected(invalid(name, "is required"));
  if (!args[name].is_object()) return tl::unexpected(invalid(name, "must be an object"));
  return args[name];
}

}  // namespace quill
