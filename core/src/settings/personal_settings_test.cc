// The user's AI settings and themes through the core against the real backend: a key is
// written sealed and only its presence comes back, its activity is recorded and the header's
// profile follows; the model choice round-trips; themes keep unique names and one active.
#include "settings/personal_settings.h"

#include <gtest/gtest.h>

#include "backend/postgrest_query.h"
#include "bridge/bridge_methods.h"
#include "test_backend.h"

namespace quill {
namespace {

using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

TEST(PersonalSettingsTest, KeysAreWrittenButOnlyTheirPresenceComesBack) {
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  rig.signUpNewUser("reglages@example.com");
  PersonalSettings& settings = rig.core.settings;

  auto status = rig.run(settings.getAiKeys());
  ASSERT_TRUE(status) << status.error().message;
  // A freshly signed-up profile is expected to show 10 credits and no provider key.
  EXPECT_EQ(*status,
            json({{"ai_credits", 10}, {"openai", false}, {"anthropic", false}, {"google", false}}));

  status = rig.run(settings.setAiKey("openai", std::string("sk-test-123")));
  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ((*status)["openai"], true);
  // The key's text must not appear anywhere in the reply, only the boolean for its presence.
  EXPECT_EQ(status->dump().find("sk-test-123"), std::string::npos);
  // setAiKey refreshed the account profile, so the header's own-key mark is already true.
  auto profile = rig.run(rig.core.account.getProfile());
  EXPECT_EQ((*profile)["has_own_ai_key"], true);
  BackendResult trail = rig.run(rig.backend.from("user_activities")
                                    .select("description,metadata")
                                    .eq("activity_type", "api_key_updated")
                                    .execute());
  // The test backend is new for this test, so exactly one activity row is expected from the single
  // key update.
  ASSERT_EQ(trail.data.size(), 1u) << trail.data.dump();
  EXPECT_EQ(trail.data[0]["description"], "Custom OpenAI API key updated");

  // The page removes a key through the bridge with a null key.
  MethodTable table;
  // Through the bridge, a JSON null key is removal, and the reply is wrapped as ok and value.
  registerSettingsMethods(table, settings);
  json removed =
      rig.run(table.call("settings.setAiKey", {{"provider", "openai"}, {"key", nullptr}}));
  ASSERT_EQ(removed["ok"], true) << removed.dump();
  EXPECT_EQ(removed["value"]["openai"], false);
  // A whitespace-only key and an unknown provider are both refused with kInvalidArgs.
  EXPECT_EQ(rig.run(settings.setAiKey("openai", std::string("  "))).error().code,
            ErrorCode::kInvalidArgs);
  EXPECT_EQ(rig.run(settings.setAiKey("mistral", std::string("k"))).error().code,
            ErrorCode::kInvalidArgs);

  auto model = rig.run(settings.setAiModel("claude-3-haiku", false));
  ASSERT_TRUE(model) << model.error().message;
  EXPECT_EQ(*rig.run(settings.getAiModel()),
            json({{"ai_model_preference", "claude-3-haiku"}, {"ai_fallback_enabled", false}}));
}

TEST(PersonalSettingsTest, ThemesKeepUniqueNamesAndOneActive) {
  TestServer server;
  TempDir dir;
  CoreRig rig{server, dir.path()};
  rig.signUpNewUser("themes@example.com");
  PersonalSettings& settings = rig.core.settings;
  const json colours = {{"primary", "#112233"}, {"background", "#000010"}};

  // The surrounding spaces are trimmed before the name is stored.
  auto first = rig.run(settings.saveTheme(std::nullopt, " Sombre bleu ", colours));
  ASSERT_TRUE(first) << first.error().message;
  EXPECT_EQ((*first)["name"], "Sombre bleu");
  EXPECT_EQ((*first)["is_active"], false);
  auto second = rig.run(settings.saveTheme(std::nullopt, "Clair", colours));
  ASSERT_TRUE(second);
  auto duplicate = rig.run(settings.saveTheme(std::nullopt, "Sombre bleu", colours));
  ASSERT_FALSE(duplicate);
  EXPECT_EQ(duplicate.error().code, ErrorCode::kConstraint);
  EXPECT_EQ(duplicate.error().message, "Un thème avec ce nom existe déjà");
  const std::string secondId = (*second)["id"];
  // Renaming the second theme to the first theme's name is refused, while keeping its own name
  // with new colours is allowed.
  EXPECT_FALSE(rig.run(settings.saveTheme(secondId, "Sombre bleu", colours)));
  EXPECT_TRUE(rig.run(settings.saveTheme(secondId, "Clair", {{"primary", "#ffffff"}})));

  // Activating the first theme and then the second must leave only the second active.
  rig.run(settings.activateTheme((*first)["id"]));
  auto themes = rig.run(settings.activateTheme(secondId));
  ASSERT_TRUE(themes) << themes.error().message;
  ASSERT_EQ(themes->size(), 2u);
  for (const auto& theme : *themes) EXPECT_EQ(theme["is_active"], theme["id"] == secondId);
  // The second theme was created later, so it comes first; its theme_config is wholly replaced by
  // the last save, not merged.
  EXPECT_EQ((*themes)[0]["id"], secondId);  // newest first
  EXPECT_EQ((*themes)[0]["theme_config"], json({{"primary", "#ffffff"}}));

  ASSERT_TRUE(rig.run(settings.deleteTheme(secondId)));
  EXPECT_EQ(rig.run(settings.listThemes())->size(), 1u);
  // The deleted theme can no longer be activated: the update matches no row, which gives
  // kNotFound.
  EXPECT_EQ(rig.run(settings.activateTheme(secondId)).error().code, ErrorCode::kNotFound);
}

}  // namespace
}  // namespace quill
