// Repository links of tasks: a GitHub issue or pull request, or a GitLab issue or merge request,
// taken apart and checked, and what the hosting service's REST interface answers about it.
// An address is accepted only when it is https, its host is exactly the configured host (no
// user part, no port), and its path starts with the resource's shape; owner, repository, group
// and project are single plain segments. The address opened is rebuilt from the checked parts.
// Pure functions; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "env/http_transport.h"
#include "quill/json.h"

namespace quill {

// Where the two services are: the hosts of their web addresses and their API bases.
struct GitHosts {
  std::string githubHost = "github.com";
  std::string githubApi = "https://api.github.com";
  std::string gitlabHost = "gitlab.com";
  std::string gitlabApi = "https://gitlab.com/api/v4";
};

struct GitLink {
  std::string url;           // rebuilt: https://<host>/<project>/issues/<n> ...
  std::string platform;      // "github" or "gitlab"
  std::string resourceType;  // "issue", "pull_request" or "merge_request"
  std::string project;       // "owner/repo" or "group/project"
  long number = 0;
};

std::optional<GitLink> parseGitLink(std::string_view address, const GitHosts& hosts);
json gitLinkToJson(const GitLink& link);

// The GET request for the link's resource on its service's API (no credentials).
HttpRequest gitMetadataRequest(const GitLink& link, const GitHosts& hosts);
// The metadata record from the API's answer body; nullopt when it is not a readable object.
std::optional<json> gitMetadataFromBody(const GitLink& link, std::string_view body);

}  // namespace quill
