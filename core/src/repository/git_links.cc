// Repository link parsing and the metadata record (see git_links.h).
#include "repository/git_links.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "backend/url_encoding.h"

namespace quill {
namespace {

// Characters are cast to unsigned char before std::tolower, which is required for bytes above 127.
// Only ASCII letters change case.
std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Percent escapes, slashes, "." and ".." and segments over 100 characters all fail. This keeps
// each owner or project a single literal path segment.
bool isPlainSegment(std::string_view segment) {
  if (segment.empty() || segment.size() > 100 || segment == "." || segment == "..") return false;
  return std::all_of(segment.begin(), segment.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '_' || c == '.';
  });
}

// Accepts 1 to 9 digits with no leading zero, so "0" and "012" are refused. Nine digits at most
// (999999999) keep std::stol within a long.
std::optional<long> issueNumber(std::string_view text) {
  if (text.empty() || text.size() > 9 || text.front() == '0') return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return std::nullopt;
  return std::stol(std::string(text));
}

// The path segments of an https address on `host`, up to the query or fragment; nullopt when
// the scheme or the host differ.
std::optional<std::vector<std::string_view>> pathOn(std::string_view address,
                                                    const std::string& host) {
  constexpr std::string_view kScheme = "https://";
  if (address.size() <= kScheme.size() || lowered(address.substr(0, kScheme.size())) != kScheme)
    return std::nullopt;
  std::string_view rest = address.substr(kScheme.size());
  // The authority runs up to the first '/', '?' or '#'. It must equal the host exactly, so a user
  // part, a port or a longer host such as "github.com.evil.example" never matches.
  size_t authorityEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authorityEnd);
  if (host.empty() || lowered(authority) != lowered(host)) return std::nullopt;
  if (authorityEnd == std::string_view::npos || rest[authorityEnd] != '/') return std::nullopt;
  std::string_view path = rest.substr(authorityEnd);
  path = path.substr(0, path.find_first_of("?#"));
  std::vector<std::string_view> segments;
  // Splitting starts after the leading '/'. A trailing or doubled slash yields an empty segment.
  // Example: "/octo/hello/issues/12" gives octo, hello, issues and 12. "/octo/hello/issues/" ends
  // with "", which issueNumber refuses.
  size_t at = 1;
  while (at <= path.size()) {
    size_t next = path.find('/', at);
    if (next == std::string_view::npos) next = path.size();
    segments.push_back(path.substr(at, next - at));
    at = next + 1;
  }
  return segments;
}

// Segments after the number, such as "/files", are ignored. The url is rebuilt from the lowered
// configured host and the checked parts, never from the input text.
std::optional<GitLink> githubLink(const std::vector<std::string_view>& s, const GitHosts& hosts) {
  if (s.size() < 4 || !isPlainSegment(s[0]) || !isPlainSegment(s[1])) return std::nullopt;
  if (s[2] != "issues" && s[2] != "pull") return std::nullopt;
  auto number = issueNumber(s[3]);
  if (!number) return std::nullopt;
  GitLink link;
  link.platform = "github";
  link.resourceType = s[2] == "pull" ? "pull_request" : "issue";
  link.project = std::string(s[0]) + "/" + std::string(s[1]);
  link.number = *number;
  link.url = "https://" + lowered(hosts.githubHost) + "/" + link.project + "/" + std::string(s[2]) +
             "/" + std::to_string(*number);
  return link;
}

// The third segment must be "-". This rejects both the older path without "-" and any subgroup,
// whose extra segment shifts "-" out of place.
std::optional<GitLink> gitlabLink(const std::vector<std::string_view>& s, const GitHosts& hosts) {
  if (s.size() < 5 || !isPlainSegment(s[0]) || !isPlainSegment(s[1]) || s[2] != "-")
    return std::nullopt;
  if (s[3] != "issues" && s[3] != "merge_requests") return std::nullopt;
  auto number = issueNumber(s[4]);
  if (!number) return std::nullopt;
  GitLink link;
  link.platform = "gitlab";
  link.resourceType = s[3] == "merge_requests" ? "merge_request" : "issue";
  link.project = std::string(s[0]) + "/" + std::string(s[1]);
  link.number = *number;
  link.url = "https://" + lowered(hosts.gitlabHost) + "/" + link.project + "/-/" +
             std::string(s[3]) + "/" + std::to_string(*number);
  return link;
}

// Gives "" for a missing key or a value that is not a string, so the record's text fields are
// always strings.
std::string textAt(const json& object, const char* key) {
  auto found = object.find(key);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// A missing or non-object user still yields both keys with empty values.
json user(const json& value, const char* nameKey) {
  if (!value.is_object()) return {{"username", ""}, {"avatar_url", ""}};
  return {{"username", textAt(value, nameKey)}, {"avatar_url", textAt(value, "avatar_url")}};
}

json users(const json& value, const char* nameKey) {
  json list = json::array();
  if (!value.is_array()) return list;
  for (const auto& item : value) list.push_back(user(item, nameKey));
  return list;
}

// GitHub labels are objects, and a color is kept only when it is non-empty. GitLab labels are
// plain strings. Items of any other shape are skipped.
json labels(const json& value, bool github) {
  json list = json::array();
  if (!value.is_array()) return list;
  for (const auto& item : value) {
    if (github && item.is_object()) {
      json label = {{"name", textAt(item, "name")}};
      if (std::string color = textAt(item, "color"); !color.empty()) label["color"] = color;
      list.push_back(std::move(label));
    } else if (!github && item.is_string()) {
      list.push_back({{"name", item}});
    }
  }
  return list;
}

}  // namespace

// Leading and trailing whitespace is trimmed first. The GitHub host is tried first, so when both
// hosts are the same, an address on that host is judged only by the GitHub shape.
std::optional<GitLink> parseGitLink(std::string_view address, const GitHosts& hosts) {
  std::string_view trimmed = address;
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front())))
    trimmed.remove_prefix(1);
  while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
    trimmed.remove_suffix(1);
  if (auto segments = pathOn(trimmed, hosts.githubHost)) return githubLink(*segments, hosts);
  if (auto segments = pathOn(trimmed, hosts.gitlabHost)) return gitlabLink(*segments, hosts);
  return std::nullopt;
}

json gitLinkToJson(const GitLink& link) {
  return {{"url", link.url},
          {"platform", link.platform},
          {"resourceType", link.resourceType},
          {"project", link.project},
          {"number", link.number}};
}

// Any platform other than "github" takes the GitLab branch. GitLab wants the project as one
// encoded path id, for example grp/proj becomes grp%2Fproj. GitHub's owner and repository are
// plain segments and are joined unencoded.
HttpRequest gitMetadataRequest(const GitLink& link, const GitHosts& hosts) {
  HttpRequest request;
  std::string number = std::to_string(link.number);
  if (link.platform == "github") {
    const char* kind = link.resourceType == "pull_request" ? "/pulls/" : "/issues/";
    request.url = hosts.githubApi + "/repos/" + link.project + kind + number;
    request.headers = {{"Accept", "application/vnd.github.v3+json"}};
  } else {
    const char* kind = link.resourceType == "merge_request" ? "/merge_requests/" : "/issues/";
    request.url = hosts.gitlabApi + "/projects/" + formUrlEncode(link.project) + kind + number;
    request.headers = {{"Accept", "application/json"}};
  }
  request.headers.emplace_back("User-Agent", "Quillmarke");
  return request;
}

std::optional<json> gitMetadataFromBody(const GitLink& link, std::string_view body) {
  // Parsing does not throw. Malformed text comes back discarded, and a non-object answer such as
  // an array is refused as well.
  json data = json::parse(body, nullptr, false);
  if (data.is_discarded() || !data.is_object()) return std::nullopt;
  bool github = link.platform == "github";
  // The service's state is copied to both "status" and "state". Fields the answer lacks become
  // null in metadata and "" in the text fields.
  std::string state = textAt(data, "state");
  json metadata = json::object();
  if (github) {
    metadata["number"] = data.value("number", json());
    metadata["body"] = data.value("body", json());
    if (link.resourceType == "pull_request") {
      metadata["merged"] = data.value("merged", json());
      metadata["draft"] = data.value("draft", json());
      metadata["mergedAt"] = data.value("merged_at", json());
    }
  } else {
    metadata["iid"] = data.value("iid", json());
    metadata["description"] = data.value("description", json());
    if (link.resourceType == "merge_request") {
      metadata["draft"] = data.value("draft", json());
      metadata["mergedAt"] = data.value("merged_at", json());
    }
  }
  return json{{"url", link.url},
              {"platform", link.platform},
              {"resourceType", link.resourceType},
              {"title", textAt(data, "title")},
              {"status", state},
              {"state", state},
              {"labels", labels(data.value("labels", json()), github)},
              {"author",
               user(data.value(github ? "user" : "author", json()), github ? "login" : "username")},
              {"assignees", users(data.value("assignees", json()), github ? "login" : "username")},
              {"createdAt", textAt(data, "created_at")},
              {"updatedAt", textAt(data, "updated_at")},
              {"metadata", std::move(metadata)}};
}

}  // namespace quill
