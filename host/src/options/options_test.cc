// Command-line and environment parsing of quill-marke, as a table of cases.
#include "options/options.h"

#include <gtest/gtest.h>

namespace quill::host {
namespace {

// Clears the variables the tests set and pins XDG_DATA_HOME, so the default data folder is
// predictable. QUILL_UI_PACK and the git variables are left as the environment has them.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"QUILL_BACKEND_URL", "QUILL_ANON_KEY", "QUILL_DATA_DIR",
                             "QUILL_UPDATE_FEEDS", "QUILL_UPDATE_PUBKEY"}) {
      ::unsetenv(name);
    }
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  }
};

TEST_F(OptionsTest, ParsesBothEditions) {
  // No arguments gives the desktop edition with no backend URL and the data folder derived from
  // XDG_DATA_HOME.
  auto desktop = parseOptions({});
  ASSERT_TRUE(desktop);
  EXPECT_EQ(desktop->edition, Edition::Desktop);
  EXPECT_TRUE(desktop->backendUrl.empty());
  EXPECT_EQ(desktop->dataDir, "/tmp/xdg-data/com.quillmarke.desktop");

  // Mixes spaced and "=" forms in one command line, and checks that port 0 is accepted.
  auto web = parseOptions({"serve", "--port", "0", "--host=127.0.0.2", "--data-dir", "/d",
                           "--backend", "http://b:1", "--anon-key", "k"});
  ASSERT_TRUE(web) << web.error().message;
  EXPECT_EQ(web->edition, Edition::Web);
  EXPECT_EQ(web->port, 0);
  EXPECT_EQ(web->host, "127.0.0.2");
  EXPECT_EQ(web->dataDir, "/d");
  EXPECT_EQ(web->backendUrl, "http://b:1");
  EXPECT_EQ(web->anonKey, "k");
}

TEST_F(OptionsTest, EnvironmentGivesDefaultsThatFlagsOverride) {
  ::setenv("QUILL_BACKEND_URL", "http://env:2", 1);
  ::setenv("QUILL_ANON_KEY", "env-key", 1);
  ::setenv("QUILL_DATA_DIR", "/env-data", 1);
  // The backend comes from the environment and the key from a flag. The cross check passes, and
  // each flag overrides only the setting it names.
  auto options = parseOptions({"--anon-key", "flag-key"});
  ASSERT_TRUE(options);
  EXPECT_EQ(options->backendUrl, "http://env:2");
  EXPECT_EQ(options->anonKey, "flag-key");
  EXPECT_EQ(options->dataDir, "/env-data");
}

TEST_F(OptionsTest, UpdateSettingsComeFromTheEnvironmentOrTheirOptions) {
  ::setenv("QUILL_UPDATE_FEEDS", "https://a.example/{{target}}  https://b.example/feed", 1);
  ::setenv("QUILL_UPDATE_PUBKEY", "env-key", 1);
  auto fromEnvironment = parseOptions({});
  ASSERT_TRUE(fromEnvironment);
  EXPECT_EQ(fromEnvironment->updateFeeds,
            (std::vector<std::string>{"https://a.example/{{target}}", "https://b.example/feed"}));
  EXPECT_EQ(fromEnvironment->updatePublicKey, "env-key");

  // Feeds given as flags replace those from the environment rather than adding to them. --version
  // sets its flag without ending the parse.
  auto given =
      parseOptions({"--update-feed", "https://c.example", "--update-feed=https://d.example",
                    "--update-pubkey", "flag-key", "--version"});
  ASSERT_TRUE(given);
  EXPECT_EQ(given->updateFeeds,
            (std::vector<std::string>{"https://c.example", "https://d.example"}));
  EXPECT_EQ(given->updatePublicKey, "flag-key");
  EXPECT_TRUE(given->version);
  EXPECT_NE(usageText().find("QUILL_UPDATE_FEEDS"), std::string::npos);
  EXPECT_NE(usageText().find("QUILL_UPDATE_PUBKEY"), std::string::npos);
}

TEST_F(OptionsTest, RefusesBadCommandLines) {
  // Each case pairs arguments with the exact expected message. The first shows that the desktop
  // edition treats --port as unknown.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--port", "80"}, "unknown option: --port"},  // desktop has no port
      {{"serve", "--port", "65536"}, "invalid port: 65536"},
      {{"serve", "--port", "8o"}, "invalid port: 8o"},
      {{"--bogus", "x"}, "unknown option: --bogus"},
      {{"--data-dir"}, "missing value for --data-dir"},
      {{"--backend", "http://x"}, "--backend needs --anon-key (or QUILL_ANON_KEY)"},
  };
  for (const auto& [args, message] : cases) {
    auto options = parseOptions(args);
    ASSERT_FALSE(options) << message;
    EXPECT_EQ(options.error().message, message);
  }
  // --help is accepted after "serve" and takes no value.
  EXPECT_TRUE(parseOptions({"serve", "--help"})->help);
}

}  // namespace
}  // namespace quill::host
