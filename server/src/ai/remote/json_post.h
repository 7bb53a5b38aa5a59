// One JSON POST to an AI provider's HTTP API (libcurl, http and https only, a time limit), its
// status and body handed back. Headers carry the provider key: they are never logged, and a
// failure to reach the provider reports only curl's reason, never the request. Worker threads.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quill::server::ai {

struct JsonReply {
  int status = 0;  // 0: the provider could not be reached (see `failure`)
  std::string body;
  std::string failure;  // curl's reason when status is 0
};

JsonReply postJson(const std::string& url, const std::vector<std::string>& headers,
                   const std::string& body, std::chrono::seconds timeout);
// The same with another content type (a multipart form, say).
JsonReply postBody(const std::string& url, const std::vector<std::string>& headers,
                   const std::string& contentType, const std::string& body,
                   std::chrono::seconds timeout);

}  // namespace quill::server::ai
