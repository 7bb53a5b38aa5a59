// The server's sign-in trail over HTTP: one login_history row per password attempt (owner,
// outcome, address, device), the profile's failed-sign-in counter, and the client address
// rules for a trusted proxy.
#include "auth/sign_in_trail.h"

#include "db/postgres_storage.h"
#include "db/sqlite_storage.h"
#include "rest/values.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

// A desktop user agent; the first test expects the row to show Windows, desktop and Chrome.
constexpr const char* kChromeOnWindows =
    "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/120.0.0.0 Safari/537.36";
// A phone user agent; the first test expects Apple iPhone, mobile, Mobile Safari and iOS.
constexpr const char* kSafariOnIphone =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like "
    "Gecko) Version/17.2 Mobile/15E148 Safari/604.1";

class SignInTrailTest : public ServerTest {
 protected:
  // Signs in with the keyHeaders() headers, an optional User-Agent and any extra headers such as
  // X-Forwarded-For.
  HttpReply signIn(const std::string& email, const std::string& password,
                   const std::string& userAgent = "", Headers extra = {}) {
    Headers headers = keyHeaders();
    if (!userAgent.empty()) headers.push_back("User-Agent: " + userAgent);
    headers.insert(headers.end(), extra.begin(), extra.end());
    return httpRequest("POST", url("/auth/v1/token?grant_type=password"), headers,
                       json{{"email", email}, {"password", password}}.dump());
  }

  // Reads the counters through the REST API with the user's token and takes the first row
  // returned.
  json profile(const std::string& token) {
    return rest("GET", "/profiles?select=failed_login_count,last_failed_login_at", token).data()[0];
  }

  // Every trail row, oldest first, read straight from storage once the server has stopped
  // (rows of unknown accounts have no owner, so no client can read them).
  json trailRows() {
    // The server is stopped before its storage is opened here. The same backend the server used is
    // opened: SQLite when no Postgres conninfo is set.
    server_->stop();
    const auto storage = database_.conninfo().empty()
                             ? openSqliteStorage(dir_.path() / "quill.db")
                             : openPostgresStorage(database_.conninfo(), 1);
    const TableDef& trail = *findTable("login_history");
    auto tx = storage->begin();
    json rows = json::array();
    // An empty predicate ordered by created_at gives every row, oldest first. Values are rendered
    // as the REST layer would, so they compare as JSON.
    for (const Row& row : tx->select(trail, RowQuery{{}, {{"created_at"}}, {}, 0})) {
      json record;
      for (size_t i = 0; i < row.size(); ++i) {
        record[trail.columns[i].name] = renderValue(trail.columns[i], row[i]);
      }
      rows.push_back(record);
    }
    return rows;
  }
};

TEST_F(SignInTrailTest, EveryAttemptLeavesARowOwnedByTheAccountItNames) {
  // A session for ana whose token is used to read her own trail through REST.
  const json session = signUp("ana@example.com", "right-password");
  const std::string token = session["access_token"];
  // X-Forwarded-For is sent, but this server does not trust a proxy, so the row keeps the peer
  // address 127.0.0.1.
  EXPECT_EQ(signIn("ana@example.com", "wrong-password", kChromeOnWindows,
                   {"X-Forwarded-For: 203.0.113.9"})
                .status,
            400);
  // An unknown address gets the same 400 as a wrong password.
  EXPECT_EQ(signIn("nobody@example.com", "wrong-password").status, 400);
  EXPECT_EQ(signIn("ANA@example.com", "right-password", kSafariOnIphone).status, 200);

  // Through REST, ana sees her two rows but not the row of the unknown address.
  const auto own = rest("GET", "/login_history?select=status&order=created_at", token);
  EXPECT_EQ(own.data(), json::parse(R"([{"status":"failed"},{"status":"success"}])"))
      << "the owner sees the failed attempt against the account too";

  const json rows = trailRows();
  // Three attempts give three rows, including the one without an owner.
  ASSERT_EQ(rows.size(), 3u) << rows.dump();
  const std::string userId = session["user"]["id"];
  // The proxy header is ignored: this server does not trust one.
  const json expected[] = {
      {{"user_id", userId},
       {"email", "ana@example.com"},
       {"status", "failed"},
       {"failure_reason", "invalid_credentials"},
       {"ip_address", "127.0.0.1"},
       {"user_agent", kChromeOnWindows},
       {"device_name", "Windows"},
       {"device_type", "desktop"},
       {"browser", "Chrome"},
       {"os", "Windows"}},
      {{"user_id", nullptr},
       {"email", "nobody@example.com"},
       {"status", "failed"},
       {"failure_reason", "invalid_credentials"},
       {"ip_address", "127.0.0.1"},
       {"user_agent", nullptr},
       {"device_name", "Unknown Device"},
       {"device_type", "unknown"},
       {"browser", "Unknown Browser"},
       {"os", "Unknown OS"}},
      {{"user_id", userId},
       {"email", "ana@example.com"},
       {"status", "success"},
       {"failure_reason", nullptr},
       {"ip_address", "127.0.0.1"},
       {"user_agent", kSafariOnIphone},
       {"device_name", "Apple iPhone"},
       {"device_type", "mobile"},
       {"browser", "Mobile Safari"},
       {"os", "iOS"}},
  };
  // Only the fields listed in expected are compared exactly. Generated columns are checked loosely
  // below.
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    for (const auto& field : expected[i].items()) {
      EXPECT_EQ(rows[i][field.key()], field.value()) << field.key();
    }
    EXPECT_EQ(rows[i]["is_suspicious"], false);
    EXPECT_EQ(rows[i]["mfa_verified"], false);
    // The id is 36 characters of text, the length of a hyphenated UUID.
    EXPECT_EQ(rows[i]["id"].get<std::string>().size(), 36u);
    EXPECT_FALSE(rows[i]["created_at"].is_null());
  }
}

TEST_F(SignInTrailTest, WrongPasswordsCountUntilASuccessResetsThem) {
  const std::string token = signUp("ana@example.com", "right-password")["access_token"];
  // A fresh account starts with count 0 and a null timestamp.
  EXPECT_EQ(profile(token), (json{{"failed_login_count", 0}, {"last_failed_login_at", nullptr}}));
  signIn("ana@example.com", "wrong-password");
  signIn("ana@example.com", "wrong-again");
  json counted = profile(token);
  EXPECT_EQ(counted["failed_login_count"], 2);
  EXPECT_TRUE(counted["last_failed_login_at"].is_string());

  // The client tries to reset its own counter while changing another field. The PATCH is accepted
  // with 204, yet the next read still shows 2.
  EXPECT_EQ(rest("PATCH", "/profiles?id=not.is.null", token,
                 {{"failed_login_count", 0}, {"full_name", "Ana"}})
                .status,
            204);
  EXPECT_EQ(profile(token)["failed_login_count"], 2) << "the counter is kept by the server";

  // A successful sign-in is what clears both fields.
  EXPECT_EQ(signIn("ana@example.com", "right-password").status, 200);
  EXPECT_EQ(profile(token), (json{{"failed_login_count", 0}, {"last_failed_login_at", nullptr}}));
}

class UnconfirmedSignInTrailTest : public SignInTrailTest {
 protected:
  // Sign-ups need e-mail confirmation in this fixture, so a correct password is refused with
  // email_not_confirmed.
  bool autoConfirm() const override { return false; }
  // This fixture trusts X-Forwarded-For, unlike the parent fixture.
  void configure(ServerConfig& config) const override { config.trustProxy = true; }
};

TEST_F(UnconfirmedSignInTrailTest, ReasonsOfRefusalsAndTheForwardedAddress) {
  ASSERT_EQ(auth("POST", "/signup", {{"email", "ana@example.com"}, {"password", "right-password"}})
                .status,
            200);
  const Headers proxied = {"X-Forwarded-For: 198.51.100.7, 203.0.113.9"};
  EXPECT_EQ(signIn("ana@example.com", "right-password", "", proxied).status, 400);
  // One refused right-password attempt plus nine wrong ones make ten attempts. The eleventh is
  // answered 429 whatever the password.
  for (int i = 0; i < 9; ++i) signIn("ana@example.com", "wrong-password");
  EXPECT_EQ(signIn("ana@example.com", "right-password").status, 429);

  const json rows = trailRows();
  // Eleven rows, showing that the rate-limited attempt is recorded too.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0]["failure_reason"], "email_not_confirmed");
  EXPECT_EQ(rows[0]["ip_address"], "203.0.113.9") << "the address the trusted proxy added";
  EXPECT_EQ(rows[1]["failure_reason"], "invalid_credentials");
  EXPECT_EQ(rows[10]["failure_reason"], "rate_limited");
  // Without a forwarded header, even a trusted-proxy server keeps the peer address.
  EXPECT_EQ(rows[10]["ip_address"], "127.0.0.1");
  // Every row names the account, because it exists before it is confirmed.
  for (const auto& row : rows) EXPECT_FALSE(row["user_id"].is_null());
}

// Checks clientAddress directly with a fixed peer of 10.0.0.1.
TEST(ClientAddressTest, PeerUnlessAProxyIsTrusted) {
  struct Case {
    std::vector<std::string> forwarded;
    bool trustProxy;
    const char* expected;
  };
  // The cases cover an untrusted proxy, no header, a single entry, a trailing space, two separate
  // headers (the later wins), a malformed last entry and an empty header.
  const Case cases[] = {
      {{"203.0.113.9"}, false, "10.0.0.1"},
      {{}, true, "10.0.0.1"},
      {{"203.0.113.9"}, true, "203.0.113.9"},
      {{"198.51.100.7, 203.0.113.9 "}, true, "203.0.113.9"},
      {{"198.51.100.7", "2001:db8::7"}, true, "2001:db8::7"},
      {{"203.0.113.9, not-an-address"}, true, "10.0.0.1"},
      {{""}, true, "10.0.0.1"},
  };
  for (const auto& c : cases) {
    Request request;
    request.peer = "10.0.0.1";
    // One header is added per entry, so the two-entry case sends two separate X-Forwarded-For
    // headers.
    for (const auto& value : c.forwarded) request.headers.emplace_back("x-forwarded-for", value);
    EXPECT_EQ(clientAddress(request, c.trustProxy), c.expected)
        << ::testing::PrintToString(c.forwarded) << " trusted=" << c.trustProxy;
  }
}

}  // namespace
}  // namespace quill::server::testing
