// Access beyond ownership on profiles and templates, over HTTP: the profile directory (four
// columns of everyone, nothing else), published and predefined templates readable but not
// writable, and provider keys sealed at rest and read back only as a "set" flag.
#include <fstream>
#include <sstream>

#include "secrets/secret_box.h"
#include "secrets/secret_columns.h"
#include "testing/storage_access.h"
#include "testing/test_server.h"

namespace quill::server::testing {
namespace {

constexpr const char* kRepresentation = "Prefer: return=representation";

class ProfileAccessTest : public TwoUserTest {
 protected:
  ProfileAccessTest() : TwoUserTest("ada.lovelace@example.com", "bob@example.com") {}

  // The ids a query of user B returns, in order.
  std::vector<std::string> idsSeenByB(const std::string& query) {
    const auto reply = rest("GET", "/profiles?" + query, tokenB_);
    EXPECT_EQ(reply.status, 200) << query << ": " << reply.body;
    std::vector<std::string> ids;
    for (const auto& row : reply.data()) ids.push_back(row.value("id", "?"));
    return ids;
  }
};

TEST_F(ProfileAccessTest, OthersAreVisibleOnlyThroughTheDirectoryColumns) {
  ASSERT_EQ(rest("PATCH", "/profiles?id=eq." + idA_, tokenA_, {{"full_name", "Ada"}}).status, 204);
  const auto directory =
      rest("GET", "/profiles?select=id,email,full_name,avatar_url&email=ilike.*lovelace*", tokenB_);
  ASSERT_EQ(directory.data().size(), 1u) << directory.body;
  EXPECT_EQ(
      directory.data()[0],
      json({{"id", idA_}, {"email", emailA_}, {"full_name", "Ada"}, {"avatar_url", nullptr}}));

  const std::vector<std::string> own = {idB_};
  const struct {
    std::string query;
    std::vector<std::string> seen;
  } cases[] = {
      {"select=id,email&order=email.asc", {idA_, idB_}},
      {"select=id&or=(full_name.eq.Ada,email.eq." + emailB_ + ")&order=email", {idA_, idB_}},
      {"select=*&order=email", own},
      {"order=email", own},
      {"select=id,role&order=email", own},
      {"select=id&role=eq.user&order=email", own},
      {"select=id&ai_credits=gte.0&order=email", own},
      {"select=id&or=(role.eq.user,email.eq.x)", own},
      {"select=id&order=ai_credits,email", own},
      {"select=id,email&id=eq." + idA_ + "&preferences=is.null", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(idsSeenByB(c.query), c.seen) << c.query;

  EXPECT_EQ(rest("PATCH", "/profiles?id=eq." + idA_, tokenB_, {{"full_name", "Eve"}},
                 {kRepresentation})
                .data(),
            json::array());
  EXPECT_EQ(rest("DELETE", "/profiles?id=eq." + idA_, tokenB_, nullptr, {kRepresentation}).data(),
            json::array());
  EXPECT_EQ(idsSeenByB("select=full_name,id&id=eq." + idA_).size(), 1u) << "A is untouched";
  EXPECT_EQ(rest("GET", "/profiles?select=id,email", "").data(), json::array()) << "anonymous";
}

TEST_F(ProfileAccessTest, PublishedTemplatesAreReadableButNotWritable) {
  for (const auto& [id, isPublic] :
       {std::pair{"private", false}, std::pair{"public", true}, std::pair{"predefined", false}}) {
    const auto made = rest("POST", "/project_templates", tokenA_,
                           {{"id", id}, {"name", id}, {"is_public", isPublic}});
    ASSERT_EQ(made.status, 201) << made.body;
  }
  {
    auto storage = openStorageOf(dir_.path(), database_);
    auto tx = storage->begin();
    tx->update(*findTable("project_templates"),
               Predicate::leaf(Condition{"id", CompareOp::Eq, {std::string("predefined")}}),
               {{"is_predefined", int64_t{1}}});
    tx->commit();
  }
  EXPECT_EQ(rest("GET", "/project_templates?select=id&order=id&user_id=eq." + idA_, tokenB_).data(),
            json::parse(R"([{"id":"predefined"},{"id":"public"}])"));
  for (const std::string id : {"public", "predefined"}) {
    SCOPED_TRACE(id);
    const std::string byId = "/project_templates?id=eq." + id;
    EXPECT_EQ(rest("PATCH", byId, tokenB_, {{"name", "taken"}}, {kRepresentation}).data(),
              json::array());
    EXPECT_EQ(rest("DELETE", byId, tokenB_, nullptr, {kRepresentation}).data(), json::array());
    EXPECT_EQ(rest("POST", "/project_templates", tokenB_, {{"id", id}, {"name", "taken"}},
                   {"Prefer: resolution=merge-duplicates"})
                  .status,
              403);
    EXPECT_EQ(rest("GET", byId + "&select=name", tokenA_).data()[0]["name"], id);
  }
}

std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST_F(ProfileAccessTest, ProviderKeysAreSealedAndReadOnlyAsSetFlags) {
  const std::string openaiKey = "sk-plain-openai-4f9c2a";
  const std::string anthropicKey = "sk-ant-plain-77d1e0";
  const std::string mine = "/profiles?id=eq." + idA_;
  std::string everyBody;
  auto call = [&](const std::string& method, const std::string& path, const json& body,
                  Headers extra = {}) {
    auto reply = rest(method, path, tokenA_, body, extra);
    everyBody += reply.body;
    return reply;
  };

  const auto saved =
      call("PATCH", mine,
           {{"custom_api_key", openaiKey}, {"api_key_updated_at", "2026-12-15T10:00:00Z"}},
           {kRepresentation});
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(saved.data()[0]["custom_api_key"], true);
  const auto upserted = call("POST", "/profiles",
                             {{"id", idA_}, {"anthropic_api_key", anthropicKey}},
                             {"Prefer: resolution=merge-duplicates,return=representation"});
  EXPECT_EQ(upserted.data()[0]["anthropic_api_key"], true) << upserted.body;
  EXPECT_EQ(
      call("GET", mine + "&select=custom_api_key,google_api_key,anthropic_api_key", nullptr).data(),
      json::parse(R"([{"custom_api_key":true,"google_api_key":null,"anthropic_api_key":true}])"));
  call("GET", mine, nullptr);

  const std::string probes[] = {"&custom_api_key=eq." + openaiKey, "&custom_api_key=is.null",
                                "&or=(custom_api_key.like.sk*)", "&order=custom_api_key"};
  for (const auto& query : probes) {
    const auto refused = call("GET", mine + query, nullptr);
    EXPECT_EQ(refused.status, 400) << query;
    EXPECT_EQ(refused.data()["code"], "42703") << query;
  }
  EXPECT_EQ(idsSeenByB("select=id,custom_api_key&order=email"), std::vector<std::string>{idB_})
      << "not a directory column";
  EXPECT_EQ(everyBody.find(openaiKey), std::string::npos);
  EXPECT_EQ(everyBody.find(anthropicKey), std::string::npos);

  auto storage = openStorageOf(dir_.path(), database_);
  const SecretBox box = loadSecretBox(dir_.path());
  EXPECT_EQ(providerKey(*storage, box, idA_, "custom_api_key"), openaiKey);
  EXPECT_EQ(providerKey(*storage, box, idA_, "anthropic_api_key"), anthropicKey);
  {
    const TableDef& profiles = *findTable("profiles");
    auto tx = storage->begin();
    const auto rows = tx->select(profiles, RowQuery{Predicate::all({}), {}, std::nullopt, 0});
    std::string stored;
    for (const auto& row : rows) {
      for (const auto& value : row) {
        if (const auto* text = std::get_if<std::string>(&value)) stored += *text + "\n";
      }
    }
    EXPECT_NE(stored.find("sealed:v1:"), std::string::npos);
    EXPECT_EQ(stored.find(openaiKey), std::string::npos) << "stored in the clear";
    EXPECT_EQ(stored.find(anthropicKey), std::string::npos) << "stored in the clear";
  }
  if (database_.conninfo().empty()) {
    const std::string onDisk =
        fileBytes(dir_.path() / "quill.db") + fileBytes(dir_.path() / "quill.db-wal");
    EXPECT_EQ(onDisk.find(openaiKey), std::string::npos) << "in the database file";
    EXPECT_EQ(onDisk.find(anthropicKey), std::string::npos) << "in the database file";
  }

  ASSERT_EQ(call("PATCH", mine, {{"custom_api_key", nullptr}}).status, 204);
  EXPECT_EQ(call("GET", mine + "&select=custom_api_key", nullptr).data()[0]["custom_api_key"],
            nullptr);
  EXPECT_EQ(providerKey(*storage, box, idA_, "custom_api_key"), std::nullopt);
}

}  // namespace
}  // namespace quill::server::testing
