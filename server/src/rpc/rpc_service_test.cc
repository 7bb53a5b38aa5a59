// Tests of /rest/v1/rpc/<fn> against a real server on loopback: the template usage counter and
// who may raise it, the admin-only maintenance procedures, and the removal of an account (every
// row and stored file of the caller gone, nobody else's touched).
#include <map>

#include "testing/test_server.h"
#include "util/time.h"

namespace quill::server::testing {
namespace {

// The admin's sign-up address, in lower case, while SetUp lists it in mixed case, so the
// admin-only tests below pass only if the configured address is matched regardless of case.
constexpr const char* kAdmin = "admin@example.com";

class RpcTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerConfig config;
    // Port 0 lets the system pick a free loopback port, so several test servers can run side by
    // side.
    config.port = 0;
    config.dataDir = dir_.path();
    config.database = database_.conninfo();
    // The tests read `access_token` straight from each sign-up reply, which they rely on this
    // setting to provide.
    config.autoConfirm = true;
    config.adminEmails = {"Admin@Example.com"};
    server_ = std::make_unique<Server>(config);
    server_->start();
    const json a = signUp("user-a@example.com");
    const json b = signUp("user-b@example.com");
    tokenA_ = a["access_token"];
    idA_ = a["user"]["id"];
    tokenB_ = b["access_token"];
    idB_ = b["user"]["id"];
    // Three accounts: A and B are ordinary users whose data must stay apart, and the admin is the
    // only caller allowed to run the maintenance procedures.
    adminToken_ = signUp(kAdmin)["access_token"];
  }

  // Sends `args` as the JSON body of a POST to /rpc/<fn>; GET with query parameters is tried
  // separately in the usage-counter test.
  HttpReply call(const std::string& fn, const std::string& token,
                 const json& args = json::object()) {
    return rest("POST", "/rpc/" + fn, token, args);
  }

  void insert(const std::string& table, const std::string& token, const json& row) {
    const auto reply = rest("POST", "/" + table, token, row);
    ASSERT_EQ(reply.status, 201) << table << ": " << reply.body;
  }

  json select(const std::string& query, const std::string& token) {
    const auto reply = rest("GET", query, token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.data();
  }

  // Returns -1 when no row comes back, either because the template does not exist or because
  // `token` cannot read it, so a missing row is never mistaken for a count of zero.
  int64_t usageCount(const std::string& id, const std::string& token) {
    const json rows = select("/project_templates?select=usage_count&id=eq." + id, token);
    return rows.empty() ? -1 : rows[0]["usage_count"].get<int64_t>();
  }

  std::string tokenA_, idA_, tokenB_, idB_, adminToken_;
};

// A owns a private and a public template; B reads only the public one, and only readable templates
// may be counted.
TEST_F(RpcTest, TemplateUsageRisesForReadableTemplatesOnly) {
  insert("project_templates", tokenA_, {{"id", "tpl-private"}, {"user_id", idA_}, {"name", "P"}});
  insert("project_templates", tokenA_,
         {{"id", "tpl-public"}, {"user_id", idA_}, {"name", "Q"}, {"is_public", true}});

  EXPECT_EQ(call("increment_template_usage", tokenA_, {{"template_uuid", "tpl-private"}}).status,
            204);
  // The same procedure called by GET, with its argument as a query parameter, must count like the
  // POST: the private template's count goes 0 → 1 → 2.
  const auto byGet =
      rest("GET", "/rpc/increment_template_usage?template_uuid=tpl-private", tokenA_);
  EXPECT_EQ(byGet.status, 204) << byGet.body;
  EXPECT_EQ(usageCount("tpl-private", tokenA_), 2);

  // B cannot read A's private template, so the call fails with 400 and the count stays at 2.
  const auto refused =
      call("increment_template_usage", tokenB_, {{"template_uuid", "tpl-private"}});
  EXPECT_EQ(refused.status, 400) << refused.body;
  EXPECT_EQ(usageCount("tpl-private", tokenA_), 2);

  // B can raise the count of A's public template; A's own reads confirm it went from 0 to 1.
  EXPECT_EQ(call("increment_template_usage", tokenB_, {{"template_uuid", "tpl-public"}}).status,
            204);
  EXPECT_EQ(usageCount("tpl-public", tokenA_), 1);

  // An unknown template id is a 400 like an unreadable one, while no token at all is refused
  // earlier with 403.
  EXPECT_EQ(call("increment_template_usage", tokenA_, {{"template_uuid", "missing"}}).status, 400);
  EXPECT_EQ(call("increment_template_usage", "", {{"template_uuid", "tpl-public"}}).status, 403);
}

// Each maintenance procedure must refuse an ordinary user with 403 and SQL state 42501, refuse a
// caller without a token with 403, and answer the admin with the listed status.
TEST_F(RpcTest, MaintenanceProceduresAreForAdminsOnly) {
  const struct {
    const char* fn;
    int status;
  } cases[] = {{"cleanup_old_soft_deleted", 200},
               {"get_table_sizes", 200},
               {"get_slow_queries", 200},
               {"get_missing_indexes", 200},
               {"refresh_all_materialized_views", 204}};
  for (const auto& c : cases) {
    const auto refused = call(c.fn, tokenA_);
    EXPECT_EQ(refused.status, 403) << c.fn << ": " << refused.body;
    EXPECT_EQ(refused.data()["code"], "42501") << c.fn;
    EXPECT_EQ(call(c.fn, "").status, 403) << c.fn;
    // Only get_slow_queries is given an argument (a 50 ms threshold); the others take an empty
    // object.
    const auto allowed = call(c.fn, adminToken_,
                              c.fn == std::string("get_slow_queries")
                                  ? json{{"min_duration_ms", 50}}
                                  : json::object());
    EXPECT_EQ(allowed.status, c.status) << c.fn << ": " << allowed.body;
  }
}

// The sizes are counted over every user's rows, not the caller's: A's and B's notes together make
// 2.
TEST_F(RpcTest, TableSizesCountEveryTablesRows) {
  insert("notes", tokenA_, {{"id", "n1"}, {"user_id", idA_}, {"title", "x"}});
  insert("notes", tokenB_, {{"id", "n2"}, {"user_id", idB_}, {"title", "y"}});
  const json sizes = call("get_table_sizes", adminToken_).data();
  ASSERT_TRUE(sizes.is_array());
  const auto notes = std::find_if(sizes.begin(), sizes.end(),
                                  [](const json& row) { return row["table_name"] == "notes"; });
  ASSERT_NE(notes, sizes.end());
  EXPECT_EQ((*notes)["row_count"], 2);
  EXPECT_TRUE((*notes)["total_size"].is_string());
}

TEST_F(RpcTest, CleanupRemovesOnlyRowsSoftDeletedLongAgo) {
  // 40 days back is 40 × 24 × 3600 × 1,000,000 = 3,456,000,000,000 µs; the second row is one day
  // back. The test holds only if the cleanup cutoff lies between these two ages.
  const std::string old = formatTableTimestamp(nowMicros() - 40LL * 24 * 3600 * 1000000);
  const std::string recent = formatTableTimestamp(nowMicros() - 24LL * 3600 * 1000000);
  insert("notes", tokenA_, {{"id", "old"}, {"user_id", idA_}, {"deleted_at", old}});
  insert("notes", tokenA_, {{"id", "recent"}, {"user_id", idA_}, {"deleted_at", recent}});
  insert("notes", tokenA_, {{"id", "kept"}, {"user_id", idA_}});

  // The result has one row per table, with its `deleted_count`; the sum over all tables must be 1,
  // so no other table loses a row.
  const json result = call("cleanup_old_soft_deleted", adminToken_).data();
  int64_t total = 0;
  for (const auto& row : result) {
    total += row["deleted_count"].get<int64_t>();
    if (row["table_name"] == "notes") {
      EXPECT_EQ(row["deleted_count"], 1);
    }
  }
  EXPECT_EQ(total, 1);
  const json left = select("/notes?select=id&order=id", tokenA_);
  EXPECT_EQ(left, json::parse(R"([{"id":"kept"},{"id":"recent"}])"));
}

TEST_F(RpcTest, AccountRemovalDeletesEveryRowOfTheCallerAndNothingElse) {
  // Both accounts get the same kinds of rows, so the checks below can tell whether the removal
  // spared B's.
  for (const auto& [token, id] : {std::pair{tokenA_, idA_}, std::pair{tokenB_, idB_}}) {
    insert("notes", token, {{"id", "note-" + id}, {"user_id", id}});
    insert("tasks", token, {{"id", "task-" + id}, {"user_id", id}, {"title", "t"}});
    insert("user_activities", token, {{"id", "act-" + id}, {"user_id", id}});
    // An AI answer leaves a cached answer and a usage row, kept by the service.
    const auto answered = httpRequest("POST", url("/api/ai/generate-subtasks"), keyHeaders(token),
                                      json({{"taskTitle", "Écrire"}}).dump());
    ASSERT_EQ(answered.status, 200) << answered.body;
  }
  // B shares a note with A, so removing A must also remove a grant that B owns but that names A.
  insert("shares", tokenB_,
         {{"resource_type", "note"},
          {"resource_id", "note-" + idB_},
          {"owner_id", idB_},
          {"shared_with_user_id", idA_}});
  const auto removed = call("delete_user_account", tokenA_);
  ASSERT_EQ(removed.status, 204) << removed.body;

  // The admin's view counts rows of every user, which the callers' own selects cannot show.
  std::map<std::string, int64_t> rowCounts;  // every user's rows, as the admin sees them
  for (const auto& row : call("get_table_sizes", adminToken_).data()) {
    rowCounts[row["table_name"].get<std::string>()] = row["row_count"].get<int64_t>();
  }
  for (const char* table : {"notes", "tasks", "user_activities"}) {
    EXPECT_EQ(select(std::string("/") + table + "?select=*", tokenB_).size(), 1u) << table;
  }
  // ai_cache and ai_usage rows come only from the AI answers above, one per user, so a count of 1
  // means A's were removed and B's kept.
  for (const char* table : {"notes", "tasks", "ai_cache", "ai_usage", "user_activities"}) {
    EXPECT_EQ(rowCounts[table], 1) << table;  // B's row only
  }
  EXPECT_EQ(rowCounts["profiles"], 2) << "B's and the admin's profiles";
  EXPECT_EQ(select("/shares?select=*", tokenB_).size(), 0u) << "a grant to the removed account";
  // A can no longer sign in with a password, and its token, though unexpired, is refused with 401
  // both by the RPC and by the table endpoint.
  const auto signIn = auth("POST", "/token?grant_type=password",
                           {{"email", "user-a@example.com"}, {"password", "secret-password"}});
  EXPECT_EQ(signIn.status, 400) << signIn.body;
  // The removed account's unexpired token is refused everywhere, and its address is free again.
  EXPECT_EQ(call("delete_user_account", tokenA_).status, 401);
  EXPECT_EQ(rest("POST", "/notes", tokenA_, {{"id", "after"}, {"user_id", idA_}}).status, 401);
  // Signing up again with A's address must succeed, which shows the address was released.
  signUp("user-a@example.com");
}

// Files are kept on disk under storage/<bucket>/<key>, and a key starts with its owner's id, so
// removal must delete A's whole folder, nested paths included.
TEST_F(RpcTest, AccountRemovalDeletesTheCallersStoredFiles) {
  const auto upload = [&](const std::string& token, const std::string& key) {
    Headers headers = keyHeaders(token);
    // Overwrites the last of keyHeaders' entries with the upload's content type.
    headers.back() = "Content-Type: audio/webm";
    const auto reply =
        httpRequest("POST", url("/storage/v1/object/voice-notes/" + key), headers, "audio");
    ASSERT_EQ(reply.status, 200) << reply.body;
  };
  upload(tokenA_, idA_ + "/a.webm");
  upload(tokenA_, idA_ + "/clips/b.webm");
  upload(tokenB_, idB_ + "/kept.webm");

  ASSERT_EQ(call("delete_user_account", tokenA_).status, 204);
  const auto bucket = dir_.path() / "storage" / "voice-notes";
  EXPECT_FALSE(std::filesystem::exists(bucket / idA_));
  EXPECT_TRUE(std::filesystem::is_regular_file(bucket / idB_ / "kept.webm"));
  // B's file must still be readable through the storage API, not only present on disk.
  const auto readAsB = [&](const std::string& key) {
    return httpRequest("GET", url("/storage/v1/object/authenticated/voice-notes/" + key),
                       keyHeaders(tokenB_));
  };
  EXPECT_EQ(readAsB(idB_ + "/kept.webm").body, "audio");
}

// Unknown functions are answered like unknown tables, with 404 and code PGRST202.
TEST_F(RpcTest, UnknownFunctionIsNotFound) {
  const auto reply = call("no_such_function", tokenA_);
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.data()["code"], "PGRST202");
}

}  // namespace
}  // namespace quill::server::testing
