// The server's own view of one HTTP exchange: a decoded request and the response a handler
// builds. Keeps Boost.Beast out of every handler (only http_server.cc sees Beast). Handlers run
// on the request threads; a Request is read-only there.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quill::server {

using QueryParams = std::vector<std::pair<std::string, std::string>>;  // decoded, in order

struct Request {
  std::string method;  // "GET", "POST", ...
  std::string path;    // decoded path, no query
  QueryParams query;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;
  std::string peer;  // remote address, for logs

  // First header with this lower-case name, or nothing.
  std::optional<std::string> header(std::string_view lowerName) const;
  // Every value of the header, in order (for repeated headers such as Prefer).
  std::vector<std::string> headerValues(std::string_view lowerName) const;
  // First query parameter with this name, or nothing.
  std::optional<std::string> param(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  Response& setHeader(std::string name, std::string value);
  static Response json(int status, const nlohmann::json& body);
  static Response empty(int status);
};

inline std::optional<std::string> Request::header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers) {
    if (name == lowerName) return value;
  }
  return std::nullopt;
}

inline std::vector<std::string> Request::headerValues(std::string_view lowerName) const {
  std::vector<std::string> values;
  for (const auto& [name, value] : headers) {
    if (name == lowerName) values.push_back(value);
  }
  return values;
}

inline std::optional<std::string> Request::param(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

inline Response& Response::setHeader(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

inline Response Response::json(int status, const nlohmann::json& body) {
  Response r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  r.setHeader("Content-Type", "application/json; charset=utf-8");
  return r;
}

inline Response Response::empty(int status) {
  Response r;
  r.status = status;
  return r;
}

}  // namespace quill::server
