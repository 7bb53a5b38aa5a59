// GitMetadataService answers what a task's repository link points to: the metadata of the
// issue, pull request or merge request, read from the local cache when it was fetched less than
// an hour ago, otherwise from the service's REST interface (no credentials sent) and written to
// the cache, replacing the address's older row. The cache table is shared by the accounts of
// this device: it holds only what the services show to anyone. Event loop only.
#pragma once

#include <boost/asio/awaitable.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <optional>
#include <string>

#include "env/clock.h"
#include "env/http_transport.h"
#include "quill/error.h"
#include "quill/json.h"
#include "repository/git_links.h"

namespace quill {

class LocalDb;

class GitMetadataService {
 public:
  static constexpr const char* kCacheTable = "github_metadata_cache";
  static constexpr std::chrono::hours kFreshFor{1};

  GitMetadataService(GitHosts hosts, LocalDb& db, HttpTransport& transport,
                     boost::asio::thread_pool& pool, const Clock& clock);

  // The link taken apart, or nullopt when the address is not one the services serve.
  std::optional<GitLink> parse(std::string_view address) const;
  // The metadata record; nullopt when the service could not be reached, answered an error or
  // an unreadable body. Fails with kInvalidArgs "Invalid GitHub/GitLab URL" for a bad address.
  boost::asio::awaitable<Result<std::optional<json>>> fetchGitMetadata(std::string address);

 private:
  std::optional<json> freshCached(const std::string& url, std::string* oldRowId);
  void remember(const json& metadata, const std::string& oldRowId);

  GitHosts hosts_;
  LocalDb& db_;
  HttpTransport& transport_;
  boost::asio::thread_pool& pool_;
  const Clock& clock_;
};

}  // namespace quill
