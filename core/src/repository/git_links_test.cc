// Repository links: which addresses are accepted (hostile ones included), how they are rebuilt,
// the API request made for them and the metadata record read from an answer.
#include "repository/git_links.h"

#include <gtest/gtest.h>

namespace quill {
namespace {

// Each refused case breaks one rule: the scheme, a longer host, the host placed in the path, a
// user part, a port, a shifted path, a bad or missing number, "..", a percent escape, a wrong
// resource, a GitLab subgroup or a missing "-", a non-https scheme, or an empty address. The
// accepted cases check trimming, host lowering, and that extra segments, queries and fragments are
// dropped.
TEST(GitLinksTest, AcceptsOnlyHttpsAddressesOfTheConfiguredHostsWithTheResourceShape) {
  GitHosts hosts;
  struct Case {
    const char* address;
    // A null url marks an address that must be refused. resourceType is then not checked.
    const char* url;  // nullptr: refused
    const char* resourceType;
  };
  // In the second case the GitHub host's case, the surrounding spaces, "/files" and "#diff" all
  // vanish from the rebuilt url.
  const Case cases[] = {
      {"https://github.com/octo/hello/issues/12", "https://github.com/octo/hello/issues/12",
       "issue"},
      {"  https://GitHub.com/octo/hello.js/pull/3/files#diff  ",
       "https://github.com/octo/hello.js/pull/3", "pull_request"},
      {"https://github.com/octo/hello/issues/12#issuecomment-1",
       "https://github.com/octo/hello/issues/12", "issue"},
      {"https://gitlab.com/grp/proj/-/merge_requests/8?tab=diffs",
       "https://gitlab.com/grp/proj/-/merge_requests/8", "merge_request"},
      {"https://gitlab.com/grp/proj/-/issues/5", "https://gitlab.com/grp/proj/-/issues/5", "issue"},
      // refused
      {"http://github.com/octo/hello/issues/12", nullptr, ""},
      {"https://github.com.evil.example/octo/hello/issues/12", nullptr, ""},
      {"https://evil.example/github.com/octo/hello/issues/12", nullptr, ""},
      {"https://github.com@evil.example/octo/hello/issues/12", nullptr, ""},
      {"https://user@github.com/octo/hello/issues/12", nullptr, ""},
      {"https://github.com:8443/octo/hello/issues/12", nullptr, ""},
      {"https://github.com/x/octo/hello/issues/12", nullptr, ""},
      {"https://github.com/octo/hello/issues/12abc", nullptr, ""},
      {"https://github.com/octo/hello/issues/", nullptr, ""},
      {"https://github.com/../hello/issues/1", nullptr, ""},
      {"https://github.com/oc%2Fto/hello/issues/1", nullptr, ""},
      {"https://github.com/octo/hello/commits/1", nullptr, ""},
      {"https://gitlab.com/grp/sub/proj/-/issues/5", nullptr, ""},
      {"https://gitlab.com/grp/proj/issues/5", nullptr, ""},
      {"javascript:alert(1)//https://github.com/octo/hello/issues/1", nullptr, ""},
      {"", nullptr, ""},
  };
  for (const auto& c : cases) {
    auto link = parseGitLink(c.address, hosts);
    if (!c.url) {
      EXPECT_FALSE(link) << c.address;
      continue;
    }
    ASSERT_TRUE(link) << c.address;
    EXPECT_EQ(link->url, c.url);
    EXPECT_EQ(link->resourceType, c.resourceType);
  }
}

// The API bases are pointed at loopback paths, which shows that requests use the configured bases
// and not the public services.
TEST(GitLinksTest, BuildsTheApiRequestOnTheConfiguredBaseWithTheProjectEncoded) {
  GitHosts hosts{"github.com", "http://127.0.0.1:9/gh", "gitlab.com", "http://127.0.0.1:9/gl"};
  auto pull = parseGitLink("https://github.com/octo/hello/pull/3", hosts);
  ASSERT_TRUE(pull);
  EXPECT_EQ(gitMetadataRequest(*pull, hosts).url, "http://127.0.0.1:9/gh/repos/octo/hello/pulls/3");
  auto merge = parseGitLink("https://gitlab.com/grp/proj/-/merge_requests/8", hosts);
  ASSERT_TRUE(merge);
  HttpRequest request = gitMetadataRequest(*merge, hosts);
  // The GitLab project appears as a single encoded segment, and the GitHub project stays as
  // owner/repository.
  EXPECT_EQ(request.url, "http://127.0.0.1:9/gl/projects/grp%2Fproj/merge_requests/8");
  // Every header is checked so that no Authorization header is sent, whichever order the headers
  // come in.
  for (const auto& [name, value] : request.headers) {
    EXPECT_NE(name, "Authorization") << "no credentials are sent";
  }
}

// A GitHub pull request fills the pull-only metadata and reads labels as objects. A GitLab issue
// reads plain string labels. A missing assignees list becomes an empty array.
TEST(GitLinksTest, ReadsTheMetadataOfEachServiceAndRefusesUnreadableAnswers) {
  GitHosts hosts;
  auto pull = parseGitLink("https://github.com/octo/hello/pull/3", hosts).value();
  json github = {{"title", "Fix"},
                 {"state", "closed"},
                 {"number", 3},
                 {"merged", true},
                 {"merged_at", "2026-03-01T10:00:00Z"},
                 {"labels", {{{"name", "bug"}, {"color", "d73a4a"}}}},
                 {"user", {{"login", "ada"}, {"avatar_url", "https://a/ada.png"}}},
                 {"assignees", {{{"login", "bob"}, {"avatar_url", "https://a/bob.png"}}}}};
  auto read = gitMetadataFromBody(pull, github.dump());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["labels"][0]["color"], "d73a4a");
  EXPECT_EQ((*read)["author"]["username"], "ada");
  EXPECT_EQ((*read)["assignees"][0]["username"], "bob");
  EXPECT_EQ((*read)["metadata"]["merged"], true);
  EXPECT_EQ((*read)["metadata"]["mergedAt"], "2026-03-01T10:00:00Z");

  auto issue = parseGitLink("https://gitlab.com/grp/proj/-/issues/5", hosts).value();
  json gitlab = {{"title", "Crash"},
                 {"state", "opened"},
                 {"iid", 5},
                 {"labels", {"ui", "p1"}},
                 {"author", {{"username", "eve"}, {"avatar_url", ""}}}};
  read = gitMetadataFromBody(issue, gitlab.dump());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["labels"], json::parse(R"([{"name":"ui"},{"name":"p1"}])"));
  EXPECT_EQ((*read)["metadata"]["iid"], 5);
  EXPECT_EQ((*read)["assignees"], json::array());

  // An HTML body is not JSON, and "[1,2]" is JSON but not an object, so both give nullopt.
  EXPECT_FALSE(gitMetadataFromBody(issue, "<html>rate limited</html>"));
  EXPECT_FALSE(gitMetadataFromBody(issue, "[1,2]"));
}

}  // namespace
}  // namespace quill
