// HTTP-level tests of /rest/v1 against a real server on loopback: writes and reads of notes,
// filters, ordering, windows, upsert, single-object Accept, errors, keys and tokens, and the
// ownership rules between two users.
#include <fstream>
#include <set>

#include "auth/jwt.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

constexpr const char* kRepresentation = "Prefer: return=representation";
constexpr const char* kSingle = "Accept: application/vnd.pgrst.object+json";

class RestTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    const json session = signUp("ana@example.com");
    ana_ = session["access_token"];
    anaId_ = session["user"]["id"];
  }

  json note(const std::string& id, const std::string& title, json extra = json::object()) {
    json n = {{"id", id}, {"title", title}, {"content", "text of " + title}};
    n.update(extra);
    return n;
  }

  // Inserts like postgrest-js: an array goes with ?columns= naming the union of its keys.
  void insertNotes(const std::string& token, const json& notes) {
    std::set<std::string> keys;
    for (const auto& n : notes.is_array() ? notes : json::array({notes})) {
      for (const auto& item : n.items()) keys.insert(item.key());
    }
    std::string columns;
    for (const auto& k : keys) columns += (columns.empty() ? "" : "%2C") + ("%22" + k + "%22");
    const auto reply = rest("POST", "/notes?columns=" + columns, token, notes);
    ASSERT_EQ(reply.status, 201) << reply.body;
  }

  std::vector<std::string> ids(const HttpReply& reply) {
    std::vector<std::string> out;
    for (const auto& row : reply.data()) out.push_back(row["id"]);
    return out;
  }

  std::string ana_, anaId_;
};

TEST_F(RestTest, InsertReturnsStoredRowWithDefaultsAndTypes) {
  const json blocks = {{"blocks", json::array({{{"id", "b1"}, {"type", "paragraph"}}})},
                       {"version", 1}};
  const auto reply = rest("POST", "/notes", ana_,
                          note("n1", "Première",
                               {{"content_blocks", blocks},
                                {"tags", {"x", "y"}},
                                {"updated_at", "2026-01-02T10:11:12.5Z"}}),
                          {kRepresentation});
  ASSERT_EQ(reply.status, 201) << reply.body;
  const json row = reply.data().at(0);
  EXPECT_EQ(row["user_id"], anaId_);
  EXPECT_EQ(row["title"], "Première");
  EXPECT_EQ(row["content_blocks"], blocks);
  EXPECT_EQ(row["tags"], json({"x", "y"}));
  EXPECT_EQ(row["version"], 1);
  EXPECT_EQ(row["updated_at"], "2026-01-02T10:11:12.500000+00:00");
  EXPECT_EQ(row["deleted_at"], nullptr);
  EXPECT_EQ(row["created_at"].get<std::string>().size(), 32u);

  const auto minimal = rest("POST", "/notes", ana_, note("n2", "Deux"));
  EXPECT_EQ(minimal.status, 201);
  EXPECT_EQ(minimal.body, "");

  const auto view = rest("GET", "/notes_decrypted?select=id,title&order=id", ana_);
  EXPECT_EQ(view.data(),
            json::parse(R"([{"id":"n1","title":"Première"},{"id":"n2","title":"Deux"}])"));
}

TEST_F(RestTest, FiltersOrderAndWindows) {
  insertNotes(ana_, json::array({note("a", "Alpha", {{"version", 3}}),
                                 note("b", "beta", {{"version", 1}, {"deleted_at", "2026-01-01"}}),
                                 note("c", "Gamma, delta", {{"version", 2}}),
                                 note("d", "", {{"version", 5}, {"template_type", nullptr}})}));
  struct Case {
    std::string query;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"id=eq.a", {"a"}},
      {"id=neq.a&order=id", {"b", "c", "d"}},
      {"deleted_at=is.null&order=id", {"a", "c", "d"}},
      {"deleted_at=not.is.null", {"b"}},
      {"id=in.(a,c)&order=id", {"a", "c"}},
      {"title=in.(%22Gamma%2C+delta%22,beta)&order=id", {"b", "c"}},
      {"id=in.()", {}},
      {"id=not.in.(a,b)&order=id", {"c", "d"}},
      {"version=gte.2&version=lte.3&order=id", {"a", "c"}},
      {"title=ilike.*ALPHA*", {"a"}},
      {"title=like.*alpha*", {}},
      {"or=(id.eq.a,and(version.gt.1,title.eq.%22Gamma%2C+delta%22))&order=id", {"a", "c"}},
      {"not.or=(id.eq.a,id.eq.b)&order=id", {"c", "d"}},
      {"order=version.desc", {"d", "a", "c", "b"}},
      {"order=deleted_at.asc,id.desc", {"b", "d", "c", "a"}},
      {"order=deleted_at.asc.nullsfirst,id.asc", {"a", "c", "d", "b"}},
      {"order=deleted_at.desc,id.asc", {"a", "c", "d", "b"}},
      {"order=id&limit=2&offset=1", {"b", "c"}},
      {"order=id&limit=0", {}},
  };
  for (const auto& c : cases) {
    const auto reply = rest("GET", "/notes?select=id&" + c.query, ana_);
    EXPECT_EQ(reply.status, 200) << c.query << " " << reply.body;
    EXPECT_EQ(ids(reply), c.expected) << c.query;
  }
}

TEST_F(RestTest, CountAndContentRange) {
  insertNotes(ana_, json::array({note("a", "A"), note("b", "B"), note("c", "C")}));
  const auto window = rest("GET", "/notes?select=id&order=id&offset=1&limit=1", ana_, nullptr,
                           {"Prefer: count=exact"});
  EXPECT_EQ(window.status, 206);
  EXPECT_EQ(window.header("content-range"), "1-1/3");
  const auto head = rest("HEAD", "/notes?select=id", ana_, nullptr, {"Prefer: count=exact"});
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.header("content-range"), "0-2/3");
  const auto ranged = rest("GET", "/notes?select=id&order=id&offset=1", ana_, nullptr,
                           {"Range: 0-1", "Prefer: count=exact"});
  EXPECT_EQ(ids(ranged), std::vector<std::string>{"b"});
  EXPECT_EQ(ranged.header("content-range"), "1-1/3");
  const auto counted =
      rest("PATCH", "/notes?id=in.(a,b)", ana_, json{{"title", "x"}}, {"Prefer: count=exact"});
  EXPECT_EQ(counted.status, 204);
  EXPECT_EQ(counted.header("content-range"), "0-1/2");
  const auto beyond = rest("GET", "/notes?offset=7", ana_, nullptr, {"Prefer: count=exact"});
  EXPECT_EQ(beyond.status, 416);
  EXPECT_EQ(beyond.data()["code"], "PGRST103");
}

TEST_F(RestTest, UpsertInsertsThenMerges) {
  const std::string path = "/notes?on_conflict=id";
  const Headers merge = {"Prefer: resolution=merge-duplicates", kRepresentation};
  const auto created = rest("POST", path, ana_, note("n1", "One", {{"version", 1}}), merge);
  EXPECT_EQ(created.status, 201) << created.body;
  const auto merged = rest("POST", path, ana_, json{{"id", "n1"}, {"version", 2}}, merge);
  EXPECT_EQ(merged.status, 200) << merged.body;
  EXPECT_EQ(merged.data()[0]["version"], 2);
  EXPECT_EQ(merged.data()[0]["title"], "One");  // keys not sent keep their value
  const auto ignored = rest("POST", path, ana_, json{{"id", "n1"}, {"title", "Zzz"}},
                            {"Prefer: resolution=ignore-duplicates", kRepresentation});
  EXPECT_EQ(ignored.data(), json::array());
  EXPECT_EQ(rest("GET", "/notes?select=title", ana_).data()[0]["title"], "One");
}

TEST_F(RestTest, BulkInsertIsAllOrNothing) {
  insertNotes(ana_, note("taken", "T"));
  const auto reply =
      rest("POST", "/notes", ana_, json::array({note("fresh", "F"), note("taken", "again")}));
  EXPECT_EQ(reply.status, 409);
  EXPECT_EQ(reply.data()["details"], "Key (id)=(taken) already exists.");
  EXPECT_EQ(ids(rest("GET", "/notes?select=id", ana_)), std::vector<std::string>{"taken"});
}

TEST_F(RestTest, PatchAndDeleteFollowFilters) {
  insertNotes(ana_, json::array({note("a", "A"), note("b", "B")}));
  const auto patched = rest("PATCH", "/notes?id=eq.a", ana_, json{{"title", "A2"}, {"version", 2}},
                            {kRepresentation});
  ASSERT_EQ(patched.status, 200) << patched.body;
  EXPECT_EQ(patched.data().size(), 1u);
  EXPECT_EQ(patched.data()[0]["title"], "A2");
  EXPECT_EQ(rest("PATCH", "/notes?id=eq.zzz", ana_, json{{"title", "x"}}).status, 204);

  const auto removed = rest("DELETE", "/notes?id=eq.b", ana_, nullptr, {kRepresentation});
  EXPECT_EQ(ids(removed), std::vector<std::string>{"b"});
  EXPECT_EQ(ids(rest("GET", "/notes?select=id", ana_)), std::vector<std::string>{"a"});
}

TEST_F(RestTest, SingleObjectAcceptAndRollback) {
  insertNotes(ana_, json::array({note("a", "A"), note("b", "B")}));
  const auto one = rest("GET", "/notes?id=eq.a&select=id,title", ana_, nullptr, {kSingle});
  EXPECT_EQ(one.status, 200);
  EXPECT_EQ(one.data(), (json{{"id", "a"}, {"title", "A"}}));
  EXPECT_EQ(one.header("content-type").rfind("application/vnd.pgrst.object+json", 0), 0u);

  const auto none = rest("GET", "/notes?id=eq.zzz", ana_, nullptr, {kSingle});
  EXPECT_EQ(none.status, 406);
  EXPECT_EQ(none.data()["code"], "PGRST116");
  EXPECT_EQ(none.data()["details"], "The result contains 0 rows");

  const auto many =
      rest("PATCH", "/notes", ana_, json{{"title", "same"}}, {kSingle, kRepresentation});
  EXPECT_EQ(many.status, 406);
  EXPECT_EQ(many.data()["details"], "The result contains 2 rows");
  EXPECT_EQ(ids(rest("GET", "/notes?select=id&title=eq.same", ana_)), std::vector<std::string>{});
}

TEST_F(RestTest, BadRequestsGetPostgrestErrors) {
  insertNotes(ana_, note("a", "A"));
  struct Case {
    std::string method, path;
    json body;
    long status;
    std::string code;
  };
  const Case cases[] = {
      {"GET", "/notes?select=id,secret", nullptr, 400, "42703"},
      {"GET", "/notes?secret=eq.1", nullptr, 400, "42703"},
      {"GET", "/notes?order=secret.asc", nullptr, 400, "42703"},
      {"GET", "/notes?id=near.1", nullptr, 400, "PGRST100"},
      {"GET", "/notes?version=eq.high", nullptr, 400, "22P02"},
      {"GET", "/notes?limit=-1", nullptr, 400, "PGRST100"},
      {"GET", "/nothing", nullptr, 404, "PGRST205"},
      {"POST", "/notes", json{{"id", "x"}, {"secret", 1}}, 400, "PGRST204"},
      {"POST", "/notes", note("a", "again"), 409, "23505"},
      {"POST", "/notes", json::array({{{"id", "p"}}, {{"id", "q"}, {"title", "t"}}}), 400,
       "PGRST102"},
      {"POST", "/notes", json("not an object"), 400, "PGRST102"},
      {"POST", "/notes", json{{"id", "y"}, {"updated_at", "yesterday"}}, 400, "22007"},
      {"POST", "/notes_decrypted", note("v", "V"), 405, "0A000"},
  };
  for (const auto& c : cases) {
    const auto reply = rest(c.method, c.path, ana_, c.body);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path << " " << reply.body;
    EXPECT_EQ(reply.data()["code"], c.code) << c.path;
    EXPECT_TRUE(reply.data().contains("details") && reply.data().contains("hint"));
  }
  EXPECT_EQ(ids(rest("GET", "/notes?select=id&order=id", ana_)), std::vector<std::string>{"a"});
}

TEST_F(RestTest, KeysAndTokensAreChecked) {
  const auto noKey = httpRequest("GET", url("/rest/v1/notes"));
  EXPECT_EQ(noKey.status, 401);
  EXPECT_EQ(noKey.data()["message"], "No API key found in request");
  const auto wrongKey = httpRequest("GET", url("/rest/v1/notes"), {"apikey: wrong"});
  EXPECT_EQ(wrongKey.data()["message"], "Invalid API key");

  const json claims = {{"sub", anaId_}, {"role", "authenticated"}, {"exp", 4102444800}};
  const std::string parts[] = {
      signJwt(claims, "some-other-secret-of-enough-length-000"),
      "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." + base64UrlEncode(claims.dump()) + ".",
      ana_.substr(0, ana_.size() - 2) + (ana_.back() == 'A' ? "BB" : "AA"),
      "not-a-token",
  };
  for (const auto& token : parts) {
    const auto reply = rest("GET", "/notes", token);
    EXPECT_EQ(reply.status, 401) << token;
    EXPECT_EQ(reply.data()["code"], "PGRST301");
    EXPECT_NE(reply.header("www-authenticate").find("invalid_token"), std::string::npos);
  }
  const std::string secret = [&] {
    std::ifstream in(dir_.path() / "jwt-secret");
    std::string s;
    in >> s;
    return s;
  }();
  json expiredClaims = claims;
  expiredClaims["exp"] = 1000;
  const auto expired = rest("GET", "/notes", signJwt(expiredClaims, secret));
  EXPECT_EQ(expired.status, 401);
  EXPECT_EQ(expired.data()["code"], "PGRST303");
}

TEST_F(RestTest, OtherUsersRowsDoNotExist) {
  insertNotes(ana_, note("ana-note", "Private"));
  const json bob = signUp("bob@example.com");
  const std::string bobToken = bob["access_token"];

  EXPECT_EQ(rest("GET", "/notes", bobToken).data(), json::array());
  EXPECT_EQ(rest("GET", "/notes_decrypted?id=eq.ana-note", bobToken).data(), json::array());
  EXPECT_EQ(rest("GET", "/profiles?select=email,preferences", bobToken).data(),
            json::parse(R"([{"email":"bob@example.com","preferences":{}}])"));
  EXPECT_EQ(rest("PATCH", "/notes?id=eq.ana-note", bobToken, json{{"title", "pwned"}},
                 {kRepresentation})
                .data(),
            json::array());
  EXPECT_EQ(rest("DELETE", "/notes?id=eq.ana-note", bobToken, nullptr, {kRepresentation}).data(),
            json::array());

  const auto stolenInsert =
      rest("POST", "/notes", bobToken, note("bob-1", "x", {{"user_id", anaId_}}));
  EXPECT_EQ(stolenInsert.status, 403);
  EXPECT_EQ(stolenInsert.data()["code"], "42501");
  const auto takeover = rest("POST", "/notes?on_conflict=id", bobToken, note("ana-note", "mine"),
                             {"Prefer: resolution=merge-duplicates"});
  EXPECT_EQ(takeover.status, 403);
  EXPECT_EQ(takeover.data()["code"], "42501");
  insertNotes(bobToken, note("bob-2", "Bob's"));
  const auto handOver = rest("PATCH", "/notes?id=eq.bob-2", bobToken, json{{"user_id", anaId_}});
  EXPECT_EQ(handOver.status, 403);

  const auto anaView = rest("GET", "/notes?select=id,title", ana_);
  EXPECT_EQ(anaView.data(), json::parse(R"([{"id":"ana-note","title":"Private"}])"));

  const std::string anon = server_->anonKey();
  EXPECT_EQ(rest("GET", "/notes", anon).data(), json::array());
  const auto anonInsert = rest("POST", "/notes", anon, note("anon", "x"));
  EXPECT_EQ(anonInsert.status, 401);
  EXPECT_EQ(anonInsert.data()["code"], "42501");
}

}  // namespace
}  // namespace quill::server::testing
