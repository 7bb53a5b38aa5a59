// The "voice-notes" bucket over HTTP: upload and public read, the owner prefix, overwrite rules,
// refused keys and callers, the size limit; and the key normaliser's table of cases.
#include "storage/storage_service.h"

#include "storage/object_path.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

TEST(ObjectKeyTest, NormalisesOrRefuses) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"u1/a.webm", "u1/a.webm"},
      {"/u1//notes///a.webm/", "u1/notes/a.webm"},
      {"u1/my note é.webm", "u1/my note é.webm"},
      {"u1/..a/b..", "u1/..a/b.."},
      {"", std::nullopt},
      {"///", std::nullopt},
      {"u1/../u2/a", std::nullopt},
      {"..", std::nullopt},
      {"u1/./a", std::nullopt},
      {"u1/a\\..\\..\\b", std::nullopt},
      {std::string("u1/a\0b", 6), std::nullopt},
      {"u1/a\nb", std::nullopt},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(normalizeObjectKey(input), expected) << input;
  }
  EXPECT_EQ(keyOwnerPrefix("u1/a/b"), "u1");
}

class StorageTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("voice@example.com");
    token_ = session["access_token"];
    userId_ = session["user"]["id"];
  }

  HttpReply upload(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& bearer, Headers extra = {}) {
    Headers headers = keyHeaders(bearer);
    headers.back() = "Content-Type: audio/webm";
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest(method, url("/storage/v1/object/voice-notes/" + path), headers, body);
  }

  HttpReply publicRead(const std::string& path) {
    return httpRequest("GET", url("/storage/v1/object/public/voice-notes/" + path));
  }

  static void expectStorageError(const HttpReply& reply, const std::string& statusCode) {
    EXPECT_EQ(reply.status, 400) << reply.body;
    EXPECT_EQ(reply.data().value("statusCode", ""), statusCode) << reply.body;
  }

  std::string token_;
  std::string userId_;
};

TEST_F(StorageTest, UploadThenPublicReadReturnsBytesAndContentType) {
  const std::string bytes("RIFF\0\x01\x02webm", 11);
  const auto reply = upload("POST", userId_ + "/my%20note.webm", bytes, token_,
                            {"x-upsert: false", "Cache-Control: max-age=3600"});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["Key"], "voice-notes/" + userId_ + "/my note.webm");
  EXPECT_FALSE(reply.data()["Id"].get<std::string>().empty());

  const auto read = publicRead(userId_ + "/my%20note.webm?download");
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.body, bytes);
  EXPECT_EQ(read.header("content-type"), "audio/webm");
  EXPECT_EQ(read.header("cache-control"), "max-age=3600");
  EXPECT_FALSE(read.header("etag").empty());
  EXPECT_FALSE(read.header("last-modified").empty());
  EXPECT_EQ(read.header("content-disposition"), "attachment; filename=\"my note.webm\"");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "storage" / "voice-notes" / userId_ /
                                               "my note.webm"));
  expectStorageError(publicRead(userId_ + "/absent.webm"), "404");
  expectStorageError(httpRequest("GET", url("/storage/v1/object/public/other/" + userId_ + "/a")),
                     "404");
}

TEST_F(StorageTest, OverwriteNeedsUpsertAndPutReplacesOnlyExisting) {
  const std::string path = userId_ + "/clip.webm";
  ASSERT_EQ(upload("POST", path, "first", token_).status, 200);
  expectStorageError(upload("POST", path, "second", token_, {"x-upsert: false"}), "409");
  EXPECT_EQ(publicRead(path).body, "first");

  ASSERT_EQ(upload("POST", path, "third", token_, {"x-upsert: true"}).status, 200);
  EXPECT_EQ(publicRead(path).body, "third");
  ASSERT_EQ(upload("PUT", path, "fourth", token_).status, 200);
  EXPECT_EQ(publicRead(path).body, "fourth");
  expectStorageError(upload("PUT", userId_ + "/never.webm", "x", token_), "404");
}

TEST_F(StorageTest, KeyUnderAnExistingObjectIsAConflictAndLosesNothing) {
  ASSERT_EQ(upload("POST", userId_ + "/a", "object", token_).status, 200);
  expectStorageError(upload("POST", userId_ + "/a/b", "nested", token_), "409");
  expectStorageError(upload("POST", userId_, "folder", token_, {"x-upsert: true"}), "409");
  EXPECT_EQ(publicRead(userId_ + "/a").body, "object");
  expectStorageError(publicRead(userId_ + "/a/b"), "404");
}

TEST_F(StorageTest, WritesOutsideOwnPrefixOrByAnonymousAreRefused) {
  const json other = signUp("other@example.com");
  const std::string otherId = other["user"]["id"];
  expectStorageError(upload("POST", otherId + "/taken.webm", "x", token_), "403");
  expectStorageError(upload("POST", "taken.webm", "x", token_), "403");
  expectStorageError(upload("POST", userId_ + "/anon.webm", "x", ""), "403");
  expectStorageError(upload("POST", userId_ + "/bad.webm", "x", "not-a-jwt"), "403");
  EXPECT_EQ(httpRequest("POST", url("/storage/v1/object/voice-notes/" + userId_ + "/k.webm"),
                        {"Content-Type: audio/webm"}, "x")
                .status,
            401);
  for (const auto& path : {otherId + "/taken.webm", userId_ + "/anon.webm"}) {
    expectStorageError(publicRead(path), "404");
  }
}

TEST_F(StorageTest, KeysThatLeaveTheBucketAreRefused) {
  const std::vector<std::string> paths = {
      userId_ + "/%2e%2e/%2e%2e/escape.webm", userId_ + "/.%2e/" + userId_ + "/x.webm",
      userId_ + "/%2e/x.webm",               userId_ + "/a%5C..%5C..%5Cescape.webm",
      userId_ + "/a%00b.webm",               "%2e%2e/" + userId_ + "/x.webm",
  };
  for (const auto& path : paths) {
    const auto reply = upload("POST", path, "x", token_);
    EXPECT_EQ(reply.data().value("code", ""), "InvalidKey") << path << " " << reply.body;
    expectStorageError(reply, "400");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / "escape.webm"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.webm"));
  expectStorageError(publicRead("%2e%2e/%2e%2e/anon-key"), "404");
}

TEST_F(StorageTest, ObjectsOverTheLimitAreRefused) {
  const std::string big(kDefaultMaxObjectBytes + 1, 'a');
  expectStorageError(upload("POST", userId_ + "/big.webm", big, token_), "413");
  expectStorageError(publicRead(userId_ + "/big.webm"), "404");
}

}  // namespace
}  // namespace quill::server::testing
