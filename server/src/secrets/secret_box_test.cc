// SecretBox and the provider-key accessor: sealed values open only with the same key and
// context, and a key stored through sealSecretColumns reads back through providerKey on the
// real storage engine under test.
#include "secrets/secret_box.h"

#include <gtest/gtest.h>

#include "secrets/secret_columns.h"
#include "testing/storage_access.h"
#include "testing/test_server.h"

namespace quill::server {
namespace {

// 40 characters, above the 32 that SecretBox requires.
const std::string kKeyText(40, 'k');

TEST(SecretBoxTest, OpensOnlyWithTheSameKeyAndContext) {
  const SecretBox box(kKeyText);
  const std::string sealed = box.seal("sk-live-123", "profiles.custom_api_key/u1");
  EXPECT_EQ(sealed.find("sk-live-123"), std::string::npos);
  // Two sealings of the same value differ because each draws a new nonce, so equal keys cannot be
  // spotted in storage.
  EXPECT_NE(box.seal("sk-live-123", "profiles.custom_api_key/u1"), sealed) << "fresh nonce";
  EXPECT_EQ(box.open(sealed, "profiles.custom_api_key/u1"), "sk-live-123");
  // An empty value still seals to 40 bytes, the smallest size open accepts.
  EXPECT_EQ(box.open(box.seal("", "c"), "c"), "");

  std::string tampered = sealed;
  // Changes one base64 character near the end, inside the encoded tag, since 51 bytes encode
  // without padding.
  tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::optional<std::string> opened;
  } refused[] = {
      {"other user", box.open(sealed, "profiles.custom_api_key/u2")},
      {"other column", box.open(sealed, "profiles.google_api_key/u1")},
      {"other key", SecretBox(std::string(40, 'x')).open(sealed, "profiles.custom_api_key/u1")},
      {"tampered", box.open(tampered, "profiles.custom_api_key/u1")},
      {"plain text", box.open("sk-live-123", "profiles.custom_api_key/u1")},
      {"truncated", box.open(sealed.substr(0, 14), "profiles.custom_api_key/u1")},
  };
  for (const auto& c : refused) EXPECT_EQ(c.opened, std::nullopt) << c.what;
  EXPECT_THROW(SecretBox("short"), std::runtime_error);
}

// Relies on QUILL_SECRET_COLUMNS_KEY being unset, since loadSecretBox otherwise never creates the
// file. A second load must read the same key back rather than generate a new one.
TEST(SecretBoxTest, KeyFileIsCreatedOnceAndPrivate) {
  testing::TempDir dir;
  const std::string sealed = loadSecretBox(dir.path()).seal("v", "c");
  EXPECT_EQ(loadSecretBox(dir.path()).open(sealed, "c"), "v") << "same key after a restart";
  const auto perms = std::filesystem::status(dir.path() / "secret-columns-key").permissions();
  // Only the owner read and write bits may remain, i.e. mode 0600.
  EXPECT_EQ(perms & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(SecretBoxTest, ProviderKeyRoundTripsThroughStorage) {
  testing::TempDir dir;
  testing::TestDatabase database;
  auto storage = testing::openStorageOf(dir.path(), database);
  const SecretBox box(kKeyText);
  const TableDef& profiles = *findTable("profiles");
  Row row = makeRow(profiles, {{"id", std::string("u1")},
                               {"custom_api_key", std::string("sk-openai")},
                               {"anthropic_api_key", std::string("sk-ant")}});
  // Seals the provider keys in place with context "profiles.<column>/u1" before the insert, as the
  // accessor expects.
  sealSecretColumns(box, profiles, "u1", row);
  {
    auto tx = storage->begin();
    tx->insert(profiles, row);
    tx->commit();
  }
  EXPECT_EQ(providerKey(*storage, box, "u1", "custom_api_key"), "sk-openai");
  EXPECT_EQ(providerKey(*storage, box, "u1", "anthropic_api_key"), "sk-ant");
  // A column never set is not a sealed string, so the accessor returns nullopt; a missing user
  // likewise returns nullopt.
  EXPECT_EQ(providerKey(*storage, box, "u1", "google_api_key"), std::nullopt) << "never set";
  EXPECT_EQ(providerKey(*storage, box, "nobody", "custom_api_key"), std::nullopt);
  // Only columns marked secret can be read through providerKey; any other name throws instead of
  // returning a value.
  EXPECT_THROW(providerKey(*storage, box, "u1", "email"), std::invalid_argument);

  // A default SqlValue is not a string, so sealSecretColumns leaves it unsealed and the update
  // clears the column.
  Assignments removal = {{"custom_api_key", SqlValue{}}};
  sealSecretColumns(box, profiles, "u1", removal);
  {
    auto tx = storage->begin();
    tx->update(profiles, Predicate::leaf(Condition{"id", CompareOp::Eq, {std::string("u1")}}),
               removal);
    tx->commit();
  }
  EXPECT_EQ(providerKey(*storage, box, "u1", "custom_api_key"), std::nullopt) << "null removes";
}

}  // namespace
}  // namespace quill::server
