// The "voice-notes" bucket over HTTP: upload (raw and multipart), reads by the owner only (the
// bucket is private), the owner
// prefix, overwrite rules, refused keys and callers, the size limit, ranges, HEAD and 304,
// owner-only downloads, listing, removal and the removal of an account's objects; and the key
// normaliser's table of cases.
#include "storage/storage_service.h"

#include "storage/object_path.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// Each case pairs a raw key with its normalised form, or with nullopt when the key must be
// refused. For example, "/u1//notes///a.webm/" loses its leading, trailing and repeated slashes
// and becomes "u1/notes/a.webm". "..a" and "b.." survive because they are not whole "." or ".."
// segments. The NUL case is built with an explicit length of 6 so that the byte stays in the
// string; a plain literal would end at it.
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
    // Streaming the input names the failing case, since the table has no other label.
    EXPECT_EQ(normalizeObjectKey(input), expected) << input;
  }
  // The owner prefix is the key's first segment: "u1/a/b" gives "u1", which is the segment uploads
  // must match against the caller's id.
  EXPECT_EQ(keyOwnerPrefix("u1/a/b"), "u1");
}

// Every test starts with one signed-up user whose token and id are kept. The helpers send
// /storage/v1 requests as that user or as another bearer, and unwrap storage errors.
class StorageTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("voice@example.com");
    token_ = session["access_token"];
    // userId_ is the prefix that every owned key must start with, so tests build paths as userId_
    // + "/...".
    userId_ = session["user"]["id"];
  }

  // Overwrites the last header that keyHeaders returns with an audio Content-Type, then appends
  // any extra headers. The multipart test replaces that same last slot with its own type.
  HttpReply upload(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& bearer, Headers extra = {}) {
    Headers headers = keyHeaders(bearer);
    headers.back() = "Content-Type: audio/webm";
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest(method, url("/storage/v1/object/voice-notes/" + path), headers, body);
  }

  // Reads an object with its owner's session (this test's user unless another token is given).
  HttpReply ownerRead(const std::string& path, Headers extra = {}, const std::string& token = "") {
    // An empty token falls back to this test's user, so other users' objects are read by passing
    // their token explicitly.
    Headers headers = keyHeaders(token.empty() ? token_ : token);
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest("GET", url("/storage/v1/object/authenticated/voice-notes/" + path), headers);
  }

  // Any /storage/v1 call with the client's key headers and a JSON body.
  HttpReply storage(const std::string& method, const std::string& route, const std::string& bearer,
                    const json& body = nullptr, Headers extra = {}) {
    Headers headers = keyHeaders(bearer);
    headers.insert(headers.end(), extra.begin(), extra.end());
    // A null body is sent as an empty string rather than the text "null".
    return httpRequest(method, url("/storage/v1" + route), headers,
                       body.is_null() ? "" : body.dump());
  }

  // Asserts 200 before returning data, so the anonymous call further down also shows that listing
  // answers 200 with an empty array rather than refusing.
  json list(const std::string& bearer, const json& request) {
    const auto reply = storage("POST", "/object/list/voice-notes", bearer, request);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }

  static std::vector<std::string> names(const json& entries) {
    std::vector<std::string> result;
    for (const auto& entry : entries) result.push_back(entry["name"]);
    return result;
  }

  // Storage errors arrive as HTTP 400 with the intended status as a string in the body's
  // statusCode, e.g. a missing object is 400 with "404".
  static void expectStorageError(const HttpReply& reply, const std::string& statusCode) {
    EXPECT_EQ(reply.status, 400) << reply.body;
    EXPECT_EQ(reply.data().value("statusCode", ""), statusCode) << reply.body;
  }

  std::string token_;
  std::string userId_;
};

TEST_F(StorageTest, UploadThenOwnerReadReturnsBytesAndTheBucketIsPrivate) {
  // The explicit length of 11 keeps the embedded zero byte, so the round trip checks that binary
  // bytes are stored exactly.
  const std::string bytes("RIFF\0\x01\x02webm", 11);
  // The %20 in the path is decoded before storing: the reply's Key, the file on disk and the
  // download file name all carry a real space.
  const auto reply = upload("POST", userId_ + "/my%20note.webm", bytes, token_,
                            {"x-upsert: false", "Cache-Control: max-age=3600"});
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["Key"], "voice-notes/" + userId_ + "/my note.webm");
  EXPECT_FALSE(reply.data()["Id"].get<std::string>().empty());

  // The "download" query turns the reply into an attachment named after the last key segment.
  const auto read = ownerRead(userId_ + "/my%20note.webm?download");
  ASSERT_EQ(read.status, 200) << read.body;
  EXPECT_EQ(read.body, bytes);
  EXPECT_EQ(read.header("content-type"), "audio/webm");
  EXPECT_EQ(read.header("cache-control"), "max-age=3600");
  EXPECT_FALSE(read.header("etag").empty());
  EXPECT_FALSE(read.header("last-modified").empty());
  EXPECT_EQ(read.header("content-disposition"), "attachment; filename=\"my note.webm\"");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir_.path() / "storage" / "voice-notes" / userId_ /
                                               "my note.webm"));
  // A missing key is "404" even for its owner.
  expectStorageError(ownerRead(userId_ + "/absent.webm"), "404");
  // The public route is refused with "403" even for an existing object, because the bucket is
  // private; this request sends no key headers at all.
  expectStorageError(httpRequest("GET", url("/storage/v1/object/public/voice-notes/" + userId_ +
                                            "/my%20note.webm")),
                     "403");
}

// POST without x-upsert creates the object. POST with x-upsert false on an existing key is a "409"
// and leaves the old bytes. x-upsert true replaces them, PUT replaces an existing object, and PUT
// on a missing key is "404".
TEST_F(StorageTest, OverwriteNeedsUpsertAndPutReplacesOnlyExisting) {
  const std::string path = userId_ + "/clip.webm";
  ASSERT_EQ(upload("POST", path, "first", token_).status, 200);
  expectStorageError(upload("POST", path, "second", token_, {"x-upsert: false"}), "409");
  EXPECT_EQ(ownerRead(path).body, "first");

  ASSERT_EQ(upload("POST", path, "third", token_, {"x-upsert: true"}).status, 200);
  EXPECT_EQ(ownerRead(path).body, "third");
  ASSERT_EQ(upload("PUT", path, "fourth", token_).status, 200);
  EXPECT_EQ(ownerRead(path).body, "fourth");
  expectStorageError(upload("PUT", userId_ + "/never.webm", "x", token_), "404");
}

// Keys are files on disk: "a" as an object blocks "a/b" beneath it, and the user's folder, which
// now holds "a", cannot become an object even with upsert.
TEST_F(StorageTest, KeyUnderAnExistingObjectIsAConflictAndLosesNothing) {
  ASSERT_EQ(upload("POST", userId_ + "/a", "object", token_).status, 200);
  expectStorageError(upload("POST", userId_ + "/a/b", "nested", token_), "409");
  expectStorageError(upload("POST", userId_, "folder", token_, {"x-upsert: true"}), "409");
  EXPECT_EQ(ownerRead(userId_ + "/a").body, "object");
  // The refused nested upload left nothing behind.
  expectStorageError(ownerRead(userId_ + "/a/b"), "404");
}

// Another user's prefix, a key with no prefix, an empty bearer and a malformed token all get a
// wrapped "403". A request with none of the key headers is a bare HTTP 401 instead.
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
  // Reading back confirms that none of the refused writes stored anything.
  for (const auto& path : {otherId + "/taken.webm", userId_ + "/anon.webm"}) {
    expectStorageError(ownerRead(path), "404");
  }
}

TEST_F(StorageTest, KeysThatLeaveTheBucketAreRefused) {
  // Once decoded, each path holds a ".." or "." segment, backslashes or a NUL byte, whether inside
  // the user's prefix or in front of it.
  const std::vector<std::string> paths = {
      userId_ + "/%2e%2e/%2e%2e/escape.webm",
      userId_ + "/.%2e/" + userId_ + "/x.webm",
      userId_ + "/%2e/x.webm",
      userId_ + "/a%5C..%5C..%5Cescape.webm",
      userId_ + "/a%00b.webm",
      "%2e%2e/" + userId_ + "/x.webm",
  };
  for (const auto& path : paths) {
    const auto reply = upload("POST", path, "x", token_);
    // Checks the error code besides the status, so these are refused as invalid keys and not as
    // prefix or permission failures.
    EXPECT_EQ(reply.data().value("code", ""), "InvalidKey") << path << " " << reply.body;
    expectStorageError(reply, "400");
  }
  // Nothing was written above the bucket, either in the storage root or in the data directory.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / "escape.webm"));
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "escape.webm"));
  expectStorageError(ownerRead("%2e%2e/%2e%2e/anon-key"), "404");
}

// One byte over the default limit gives "413", and the read that follows shows no partial object
// was stored.
TEST_F(StorageTest, ObjectsOverTheLimitAreRefused) {
  const std::string big(kDefaultMaxObjectBytes + 1, 'a');
  expectStorageError(upload("POST", userId_ + "/big.webm", big, token_), "413");
  expectStorageError(ownerRead(userId_ + "/big.webm"), "404");
}

TEST_F(StorageTest, RangesSliceTheObjectOrAreRefused) {
  const std::string path = userId_ + "/digits.webm";
  ASSERT_EQ(upload("POST", path, "0123456789", token_).status, 200);
  const struct {
    const char* range;
    long status;
    const char* body;
    const char* contentRange;
  } cases[] = {
      {"bytes=0-3", 206, "0123", "bytes 0-3/10"}, {"bytes=2-5", 206, "2345", "bytes 2-5/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},   {"bytes=6-", 206, "6789", "bytes 6-9/10"},
      {"bytes=8-99", 206, "89", "bytes 8-9/10"},  {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=7-2", 200, "0123456789", ""},       {"lines=1-2", 200, "0123456789", ""},
  };
  for (const auto& c : cases) {
    const auto reply = ownerRead(path, {std::string("Range: ") + c.range});
    EXPECT_EQ(reply.status, c.status) << c.range;
    EXPECT_EQ(reply.header("content-range"), c.contentRange) << c.range;
    // A 416 body is not checked; every other reply must have a length matching the bytes actually
    // sent.
    if (c.status != 416) {
      EXPECT_EQ(reply.body, c.body) << c.range;
      EXPECT_EQ(reply.header("content-length"), std::to_string(reply.body.size()));
    }
  }
}

// HEAD gives a GET's headers with no body: "some audio" is 10 bytes, so Content-Length is "10".
TEST_F(StorageTest, HeadAndIfNoneMatchSendNoBytes) {
  const std::string path = userId_ + "/head.webm";
  ASSERT_EQ(upload("POST", path, "some audio", token_).status, 200);
  const std::string route = "/storage/v1/object/authenticated/voice-notes/" + path;
  Headers owner = keyHeaders(token_);
  const auto head = httpRequest("HEAD", url(route), owner);
  EXPECT_EQ(head.status, 200);
  EXPECT_TRUE(head.body.empty());
  EXPECT_EQ(head.header("content-length"), "10");  // the size a GET would send
  EXPECT_EQ(head.header("content-type"), "audio/webm");
  EXPECT_EQ(head.header("accept-ranges"), "bytes");
  const std::string etag = head.header("etag");
  ASSERT_FALSE(etag.empty());

  // The exact tag, its weak form, a list that contains it and "*" each count as a match, giving
  // 304 with the ETag and no body.
  for (const std::string& tag : {etag, "W/" + etag, "\"other\", " + etag, std::string("*")}) {
    Headers conditional = owner;
    conditional.push_back("If-None-Match: " + tag);
    const auto cached = httpRequest("GET", url(route), conditional);
    EXPECT_EQ(cached.status, 304) << tag;
    EXPECT_TRUE(cached.body.empty()) << tag;
    EXPECT_EQ(cached.header("etag"), etag) << tag;
  }
  // A tag that does not match gets the full 200 reply.
  owner.push_back("If-None-Match: \"other\"");
  const auto changed = httpRequest("GET", url(route), owner);
  EXPECT_EQ(changed.status, 200);
  EXPECT_EQ(changed.body, "some audio");
}

TEST_F(StorageTest, AuthenticatedDownloadsServeOnlyTheCallersOwnObjects) {
  ASSERT_EQ(upload("POST", userId_ + "/mine.webm", "mine", token_).status, 200);
  const json other = signUp("reader@example.com");
  const std::string otherToken = other["access_token"];
  // Both the authenticated route and the plain object route serve downloads: the owner reads,
  // another signed-in user gets "404" rather than a hint that the key exists, and an anonymous
  // caller gets "403".
  for (const std::string prefix : {"/object/authenticated/voice-notes/", "/object/voice-notes/"}) {
    const auto own = storage("GET", prefix + userId_ + "/mine.webm", token_);
    EXPECT_EQ(own.status, 200) << prefix << own.body;
    EXPECT_EQ(own.body, "mine");
    EXPECT_EQ(storage("HEAD", prefix + userId_ + "/mine.webm", token_).status, 200) << prefix;
    expectStorageError(storage("GET", prefix + userId_ + "/mine.webm", otherToken), "404");
    expectStorageError(storage("GET", prefix + userId_ + "/mine.webm", ""), "403");
  }
}

TEST_F(StorageTest, MultipartUploadStoresTheFilePartWithItsType) {
  // As a browser serialises the FormData that storage clients build for a Blob or File.
  const std::string boundary = "----WebKitFormBoundaryQ3y7mZ0aTq1xLw2e";
  // The file bytes hold CR LF and dashes, so they come back intact only if the part ends at the
  // full boundary line, not at the first such bytes.
  const std::string audio("OggS\0\x02\r\n--\r\n\xff", 12);
  // The form has a cacheControl field of "3600" and a file part named "" with a file name and its
  // own type. The file part is picked because it has a file name, and the field becomes
  // "max-age=3600".
  const std::string body = "--" + boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n"
                           "--" +
                           boundary +
                           "\r\n"
                           "Content-Disposition: form-data; name=\"\"; filename=\"blob\"\r\n"
                           "Content-Type: audio/ogg\r\n\r\n" +
                           audio +
                           "\r\n"
                           "--" +
                           boundary + "--\r\n";
  Headers headers = keyHeaders(token_);
  // The multipart type with its boundary replaces the last key header, the same slot the upload
  // helper overwrites.
  headers.back() = "Content-Type: multipart/form-data; boundary=" + boundary;
  headers.push_back("x-upsert: false");
  const std::string route = "/storage/v1/object/voice-notes/" + userId_ + "/note.webm";
  const auto reply = httpRequest("POST", url(route), headers, body);
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(reply.data()["Key"], "voice-notes/" + userId_ + "/note.webm");

  const auto read = ownerRead(userId_ + "/note.webm");
  EXPECT_EQ(read.body, audio);
  EXPECT_EQ(read.header("content-type"), "audio/ogg");
  EXPECT_EQ(read.header("cache-control"), "max-age=3600");

  // The closing delimiter is "\r\n--" + boundary + "--\r\n", which is boundary size + 8 bytes.
  // Cutting that many leaves the body ending right after the file bytes, with no closing boundary.
  const std::string truncated = body.substr(0, body.size() - boundary.size() - 8);
  expectStorageError(httpRequest("PUT", url(route), headers, truncated), "400");
  // The refused PUT left the stored object unchanged.
  EXPECT_EQ(ownerRead(userId_ + "/note.webm").body, audio);
}

// PUT on a missing key is "404". Once the key exists, PUT replaces the bytes but the reply's Id
// stays the one the POST returned.
TEST_F(StorageTest, PutUpdatesInPlaceKeepingTheObjectsId) {
  const std::string path = userId_ + "/kept.webm";
  expectStorageError(upload("PUT", path, "x", token_), "404");
  const auto created = upload("POST", path, "first", token_);
  ASSERT_EQ(created.status, 200) << created.body;
  const auto updated = upload("PUT", path, "second", token_);
  ASSERT_EQ(updated.status, 200) << updated.body;
  EXPECT_EQ(updated.data()["Id"], created.data()["Id"]);
  EXPECT_EQ(ownerRead(path).body, "second");
}

TEST_F(StorageTest, ListShowsTheCallersOwnFolderOnly) {
  ASSERT_EQ(upload("POST", userId_ + "/b.webm", "bb", token_).status, 200);
  ASSERT_EQ(upload("POST", userId_ + "/A.webm", "a", token_).status, 200);
  ASSERT_EQ(upload("POST", userId_ + "/clips/c.webm", "ccc", token_).status, 200);
  const json other = signUp("lister@example.com");
  const std::string otherToken = other["access_token"], otherId = other["user"]["id"];
  ASSERT_EQ(upload("POST", otherId + "/theirs.webm", "t", otherToken).status, 200);

  // The prefix without a trailing slash lists the folder's direct children: two files plus "clips"
  // as a single folder entry, not its object.
  const json own = list(token_, {{"prefix", userId_},
                                 {"limit", 100},
                                 {"offset", 0},
                                 {"sortBy", {{"column", "name"}, {"order", "asc"}}},
                                 {"search", ""}});
  EXPECT_EQ(names(own), (std::vector<std::string>{"A.webm", "b.webm", "clips"}));
  // Sorted by name, entry 1 is "b.webm", whose 2 bytes show up as both size and contentLength.
  const json& file = own[1];
  EXPECT_EQ(file["metadata"]["size"], 2);
  EXPECT_EQ(file["metadata"]["mimetype"], "audio/webm");
  EXPECT_EQ(file["metadata"]["contentLength"], 2);
  EXPECT_EQ(file["metadata"]["httpStatusCode"], 200);
  EXPECT_TRUE(file["id"].is_string());
  EXPECT_TRUE(file["created_at"].is_string());
  // Folder entries carry null id and null metadata.
  EXPECT_TRUE(own[2]["id"].is_null());
  EXPECT_TRUE(own[2]["metadata"].is_null());

  const struct {
    json request;
    std::vector<std::string> expected;
  } cases[] = {
      {{{"prefix", userId_ + "/"}, {"sortBy", {{"column", "name"}, {"order", "desc"}}}},
       {"clips", "b.webm", "A.webm"}},
      {{{"prefix", userId_}, {"search", "a"}}, {"A.webm"}},
      {{{"prefix", userId_}, {"limit", 1}, {"offset", 1}}, {"b.webm"}},
      {{{"prefix", userId_ + "/clips"}}, {"c.webm"}},
      {{{"prefix", ""}}, {userId_}},
      {{{"prefix", otherId}}, {}},
      {{{"prefix", userId_ + "/absent"}}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(names(list(token_, c.request)), c.expected) << c.request;
  // An anonymous list is an empty array, not an error.
  EXPECT_EQ(list("", {{"prefix", userId_}}), json::array());
  // Sorting by an unsupported column is refused with "400".
  const auto badSort =
      storage("POST", "/object/list/voice-notes", token_, {{"sortBy", {{"column", "size"}}}});
  expectStorageError(badSort, "400");
}

TEST_F(StorageTest, RemoveDeletesOnlyTheCallersOwnObjects) {
  ASSERT_EQ(upload("POST", userId_ + "/one.webm", "1", token_).status, 200);
  ASSERT_EQ(upload("POST", userId_ + "/deep/two.webm", "2", token_).status, 200);
  const json other = signUp("remover@example.com");
  const std::string otherToken = other["access_token"], otherId = other["user"]["id"];
  ASSERT_EQ(upload("POST", otherId + "/theirs.webm", "t", otherToken).status, 200);

  // The batch mixes two own objects, another user's object, a missing key and a key that leaves
  // the bucket; only the first two are removed and reported, and the rest are skipped without
  // failing the request.
  const json prefixes = {userId_ + "/one.webm", userId_ + "/deep/two.webm",
                         otherId + "/theirs.webm", userId_ + "/absent.webm", "../x"};
  const auto removed = storage("DELETE", "/object/voice-notes", token_, {{"prefixes", prefixes}});
  ASSERT_EQ(removed.status, 200) << removed.body;
  ASSERT_EQ(removed.data().size(), 2u) << removed.body;
  EXPECT_EQ(removed.data()[0]["name"], userId_ + "/one.webm");
  EXPECT_EQ(removed.data()[0]["bucket_id"], "voice-notes");
  // Entry 1 is "deep/two.webm", whose single byte shows up as size 1.
  EXPECT_EQ(removed.data()[1]["metadata"]["size"], 1);
  expectStorageError(ownerRead(userId_ + "/one.webm"), "404");
  EXPECT_EQ(ownerRead(otherId + "/theirs.webm", {}, otherToken).body, "t");
  EXPECT_EQ(list(token_, {{"prefix", userId_}}), json::array());  // no empty folder is left

  ASSERT_EQ(upload("POST", userId_ + "/single.webm", "s", token_).status, 200);
  // A single DELETE of another user's object answers "404" and removes nothing.
  expectStorageError(storage("DELETE", "/object/voice-notes/" + otherId + "/theirs.webm", token_),
                     "404");
  EXPECT_EQ(storage("DELETE", "/object/voice-notes/" + userId_ + "/single.webm", token_).status,
            200);
  expectStorageError(ownerRead(userId_ + "/single.webm"), "404");
  // The batch body must use "prefixes"; the same list under "keys" is a "400".
  expectStorageError(storage("DELETE", "/object/voice-notes", token_, {{"keys", prefixes}}), "400");
}

TEST_F(StorageTest, RemovingAUsersObjectsEmptiesTheirFolderOnly) {
  ASSERT_EQ(upload("POST", userId_ + "/a.webm", "a", token_).status, 200);
  ASSERT_EQ(upload("POST", userId_ + "/deep/b.webm", "b", token_).status, 200);
  const json other = signUp("keeper@example.com");
  const std::string otherId = other["user"]["id"];
  ASSERT_EQ(upload("POST", otherId + "/kept.webm", "k", other["access_token"]).status, 200);

  // A second service works directly on the directory the running server serves, so its removal is
  // visible to the server's reads.
  StorageService service(dir_.path() / "storage", Keys{});
  // Both the top-level object and the nested one count, giving 2.
  EXPECT_EQ(service.removeUserObjects(userId_), 2u);
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "storage" / "voice-notes" / userId_));
  EXPECT_EQ(ownerRead(otherId + "/kept.webm", {}, other["access_token"]).body, "k");
  // A repeat removal finds nothing and returns 0 rather than failing.
  EXPECT_EQ(service.removeUserObjects(userId_), 0u);
  // An empty id, ".." and an id containing a slash are each refused with invalid_argument before
  // anything is touched.
  for (const std::string bad : {"", "..", "a/b"}) {
    EXPECT_THROW(service.removeUserObjects(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace quill::server::testing
