// The REST layer's error: an HTTP status and the PostgREST body {code, message, details, hint}.
// Expected failures (bad query, bad payload, ownership, conflicts) travel as RestResult<T>.
#pragma once

#include <optional>
#include <string>

#include <tl/expected.hpp>

#include "http/message.h"

namespace quill::server {

struct RestError {
  int status = 400;
  std::string code;
  std::string message;
  std::optional<std::string> details;
  std::optional<std::string> hint;
};

template <class T>
using RestResult = tl::expected<T, RestError>;

inline tl::unexpected<RestError> restError(int status, std::string code, std::string message,
                                           std::optional<std::string> details = std::nullopt,
                                           std::optional<std::string> hint = std::nullopt) {
  return tl::unexpected(RestError{status, std::move(code), std::move(message), std::move(details),
                                  std::move(hint)});
}

inline Response restErrorResponse(const RestError& e) {
  nlohmann::json body = {{"code", e.code},
                         {"message", e.message},
                         {"details", nullptr},
                         {"hint", nullptr}};
  if (e.details) body["details"] = *e.details;
  if (e.hint) body["hint"] = *e.hint;
  Response r = Response::json(e.status, body);
  r.setHeader("Proxy-Status", "PostgREST; error=" + e.code);
  return r;
}

// 42703 for a column the table does not have (select, filter, order).
inline tl::unexpected<RestError> unknownColumn(const std::string& table,
                                               const std::string& column) {
  return restError(400, "42703", "column " + table + "." + column + " does not exist");
}

}  // namespace quill::server
