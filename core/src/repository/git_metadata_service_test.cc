// GitMetadataService against a small fake of the GitHub and GitLab APIs on loopback, with the
// real local cache: an answer read once an hour per address, failures answered as nothing, and
// bad addresses refused before any request.
#include "repository/git_metadata_service.h"

#include <gtest/gtest.h>

#include <atomic>

#include "http/http_server.h"
#include "quill/local_db.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Answers GitHub's issue 7 of octo/hello and GitLab's merge request 3 of grp/proj; 404 else.
class FakeGitServices {
 public:
  // The fake binds and starts in the constructor, so base() already has a port when the fixture's
  // options() runs, before any fetch.
  FakeGitServices()
      : server_({}, [this](const server::Request& request) { return answer(request); }) {
    server_.bind();
    server_.start();
  }
  ~FakeGitServices() { server_.stop(); }
  // The "/gh" and "/gl" prefixes added in options() let one loopback server stand in for both
  // services; answer() routes on them.
  std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
  int requests() const { return requests_; }
  std::string lastAccept() const { return lastAccept_; }

 private:
  // Every request is counted, 404s included, so the tests can prove that cached reads and refused
  // addresses reach no service; the Accept header is kept to check what each service was sent.
  server::Response answer(const server::Request& request) {
    requests_ += 1;
    lastAccept_ = request.header("accept").value_or("");
    if (request.path == "/gh/repos/octo/hello/issues/7") {
      return server::Response::json(
          200, {{"title", "Écran blanc"},
                {"state", "open"},
                {"number", 7},
                {"user", {{"login", "ada"}, {"avatar_url", "https://a/ada.png"}}}});
    }
    // Both the raw and the percent-encoded project path are accepted, so the test holds whichever
    // form the service sends for "grp/proj".
    if (request.path == "/gl/projects/grp/proj/merge_requests/3" ||
        request.path == "/gl/projects/grp%2Fproj/merge_requests/3") {
      return server::Response::json(200,
                                    {{"title", "Nouvelle page"}, {"state", "merged"}, {"iid", 3}});
    }
    return server::Response::json(404, {{"message", "Not Found"}});
  }

  // These fields are declared before server_, so they exist before the handler can first run and
  // are destroyed only after the server stops.
  std::atomic<int> requests_{0};
  std::string lastAccept_;
  server::HttpServer server_;
};

class GitMetadataServiceTest : public ::testing::Test {
 protected:
  CoreOptions options() {
    CoreOptions options{false};
    // The public host names are paired with the fake's addresses, so links to github.com and
    // gitlab.com are answered on loopback while parsing still sees the real hosts.
    options.gitHosts = {"github.com", fake.base() + "/gh", "gitlab.com", fake.base() + "/gl"};
    return options;
  }
  Result<std::optional<json>> fetch(const std::string& url) {
    return rig.run(rig.core.git.fetchGitMetadata(url));
  }

  FakeGitServices fake;
  TestServer server;
  TempDir dir;
  // rig is declared after fake, so options() can read fake.base() while rig is being built.
  CoreRig rig{server, dir.path(), options()};
};

TEST_F(GitMetadataServiceTest, ReadsOnceAnHourPerAddressAndReplacesTheCacheRow) {
  auto first = fetch("https://github.com/octo/hello/issues/7");
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((**first)["title"], "Écran blanc");
  EXPECT_EQ((**first)["author"]["username"], "ada");
  EXPECT_EQ(fake.lastAccept(), "application/vnd.github.v3+json");

  // The "#top" fragment still counts as the same address: this fetch comes from the cache, and the
  // request count stays at 1.
  auto again = fetch("https://github.com/octo/hello/issues/7#top");
  ASSERT_TRUE(again && *again);
  EXPECT_EQ(**again, **first) << "the cached record reads back as it was fetched";
  EXPECT_EQ(fake.requests(), 1);

  // 3601 s is one second past kFreshFor, so the next fetch goes to the fake again; afterwards the
  // cache must still hold a single row for the address.
  rig.clock.advance(std::chrono::seconds(3601));
  ASSERT_TRUE(fetch("https://github.com/octo/hello/issues/7"));
  EXPECT_EQ(fake.requests(), 2);
  auto rows = rig.db.where(GitMetadataService::kCacheTable, "url",
                           {"https://github.com/octo/hello/issues/7"});
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 1u);
}

TEST_F(GitMetadataServiceTest, AnswersNothingForFailuresAndRefusesBadAddresses) {
  // The GitLab "/-/merge_requests/3" form maps to the fake's merge request 3, and GitLab is sent a
  // plain JSON Accept header.
  auto merge = fetch("https://gitlab.com/grp/proj/-/merge_requests/3");
  ASSERT_TRUE(merge && *merge);
  EXPECT_EQ((**merge)["state"], "merged");
  EXPECT_EQ(fake.lastAccept(), "application/json");

  // The fake answers issue 8 with 404, so the call succeeds with no record rather than failing.
  auto missing = fetch("https://github.com/octo/hello/issues/8");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(*missing);

  int before = fake.requests();
  // The host only begins with "github.com", so parsing refuses it; the unchanged count shows that
  // no request was made.
  auto bad = fetch("https://github.com.evil.example/octo/hello/issues/7");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "Invalid GitHub/GitLab URL");
  EXPECT_EQ(fake.requests(), before);
}

}  // namespace
}  // namespace quill
