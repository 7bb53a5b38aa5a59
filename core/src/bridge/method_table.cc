// The bridge dispatcher, argument checking and method listing (see method_table.h).
// Event loop only.
#include "bridge/method_table.h"

#include <iostream>

namespace quill {
namespace {

// For example, invalid("email", "is required") gives kInvalidArgs "Argument 'email' is required".
Error invalid(const std::string& name, const std::string& why) {
  return Error{ErrorCode::kInvalidArgs, "Argument '" + name + "' " + why};
}

// This is used only by describe. The return after the switch covers values outside the enum.
const char* typeName(ArgType type) {
  switch (type) {
    case ArgType::kString: return "string";
    case ArgType::kBool: return "boolean";
    case ArgType::kInteger: return "integer";
    case ArgType::kObject: return "object";
    case ArgType::kArray: return "array";
    case ArgType::kAny: return "any";
  }
  return "any";
}

// kInteger accepts only JSON integers, so 3.5 fails, and kAny accepts every value.
bool hasType(const json& value, ArgType type) {
  switch (type) {
    case ArgType::kString: return value.is_string();
    case ArgType::kBool: return value.is_boolean();
    case ArgType::kInteger: return value.is_number_integer();
    case ArgType::kObject: return value.is_object();
    case ArgType::kArray: return value.is_array();
    case ArgType::kAny: return true;
  }
  return false;
}

// kAny has no demand, because hasType never fails for it.
const char* typeDemand(ArgType type) {
  switch (type) {
    case ArgType::kString: return "must be a string";
    case ArgType::kBool: return "must be true or false";
    case ArgType::kInteger: return "must be an integer";
    case ArgType::kObject: return "must be an object";
    case ArgType::kArray: return "must be a list";
    case ArgType::kAny: return "";
  }
  return "";
}

}  // namespace

// Answers "" when the name is absent.
std::string Args::text(const std::string& name) const { return values_.value(name, ""); }

// Absent, null and non-string values all give nullopt.
std::optional<std::string> Args::optionalText(const std::string& name) const {
  const json& value = this->value(name);
  if (!value.is_string()) return std::nullopt;
  return value.get<std::string>();
}

// False unless the value is the boolean true.
bool Args::flag(const std::string& name) const {
  const json& value = this->value(name);
  return value.is_boolean() && value.get<bool>();
}

// 0 when the value is absent or not an integer, so a caller cannot tell 0 apart from a missing
// value.
int64_t Args::integer(const std::string& name) const {
  const json& value = this->value(name);
  return value.is_number_integer() ? value.get<int64_t>() : 0;
}

// The static null gives a reference that stays valid when the name is missing.
const json& Args::value(const std::string& name) const {
  static const json kNull;
  auto it = values_.find(name);
  return it == values_.end() ? kNull : *it;
}

// The answer holds only the declared names, so extra keys are dropped. A null value counts as
// absent. Missing optional arguments get their fallback. For example, {"email": null} against a
// required email fails with "is required". When given is null, every argument is treated as
// absent.
Result<json> checkArgs(const std::vector<ArgSpec>& specs, const json& given) {
  json checked = json::object();
  for (const auto& spec : specs) {
    bool present = given.is_object() && given.contains(spec.name) && !given[spec.name].is_null();
    if (!present) {
      if (spec.required) return tl::unexpected(invalid(spec.name, "is required"));
      checked[spec.name] = spec.fallback;
      continue;
    }
    if (!hasType(given[spec.name], spec.type)) {
      return tl::unexpected(invalid(spec.name, typeDemand(spec.type)));
    }
    checked[spec.name] = given[spec.name];
  }
  return checked;
}

// Binding a name twice replaces the earlier method.
void MethodTable::bind(std::string name, std::string description, std::vector<ArgSpec> args,
                       Handler handler) {
  methods_[std::move(name)] = Method{std::move(description), std::move(args), std::move(handler)};
}

void MethodTable::declareEvent(std::string name, std::string description) {
  events_[std::move(name)] = std::move(description);
}

// The checks run in order: unknown name, then argument shape, then argument specs, then the
// handler. Each failure becomes an error reply, never an exception to the caller.
boost::asio::awaitable<json> MethodTable::call(std::string name, json args) const {
  auto it = methods_.find(name);
  if (it == methods_.end()) {
    co_return errorReply({ErrorCode::kUnknownMethod, "Unknown method: " + name});
  }
  // Null arguments are accepted and behave like {}.
  if (!args.is_null() && !args.is_object()) {
    co_return errorReply({ErrorCode::kInvalidArgs, "Arguments must be an object"});
  }
  Result<json> checked = checkArgs(it->second.args, args);
  if (!checked) co_return errorReply(checked.error());
  try {
    // The task is made before the co_await: g++ 12 mishandles temporaries that live across a
    // suspension inside the awaited expression.
    auto task = it->second.handler(Args(std::move(*checked)));
    // A handler's own failure becomes an error reply.
    Result<json> value = co_await std::move(task);
    co_return value ? okReply(std::move(*value)) : errorReply(value.error());
  } catch (const std::exception& e) {
    std::cerr << "[Bridge] " << name << " failed: " << e.what() << "\n";
    co_return errorReply({ErrorCode::kInternal, e.what()});
  }
}

// The names are listed in the order the methods_ container iterates.
std::vector<std::string> MethodTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, method] : methods_) names.push_back(name);
  return names;
}

// Builds {methods, events}. Each argument lists its name, type name and required flag.
json MethodTable::describe() const {
  json methods = json::array();
  for (const auto& [name, method] : methods_) {
    json args = json::array();
    for (const auto& spec : method.args) {
      json entry = {{"name", spec.name},
                    {"type", typeName(spec.type)},
                    {"required", spec.required}};
      // The default is listed only when the fallback is not null.
      if (!spec.fallback.is_null()) entry["default"] = spec.fallback;
      args.push_back(std::move(entry));
    }
    methods.push_back({{"name", name}, {"description", method.description}, {"args", args}});
  }
  json events = json::array();
  for (const auto& [name, description] : events_) {
    events.push_back({{"name", name}, {"description", description}});
  }
  return {{"methods", methods}, {"events", events}};
}

}  // namespace quill
