// Bridge methods settings.* and themes.*: the user's AI keys (set or not, never read back),
// preferred model and fallback, and colour themes, read and written on the backend. Event loop
// only.
#include "bridge/bridge_methods.h"
#include "settings/personal_settings.h"

namespace quill {
namespace asio = boost::asio;

// Every handler captures the settings by reference, and all but the argument handling is awaited
// from it.
void registerSettingsMethods(MethodTable& table, PersonalSettings& settings) {
  table.bind("settings.getAiKeys",
             "{ai_credits, openai, anthropic, google}: the credits and whether each key is set", {},
             [&settings](Args) -> asio::awaitable<Result<json>> {
               // The store's result, value or error, becomes the reply unchanged.
               co_return co_await settings.getAiKeys();
             });
  table.bind("settings.setAiKey", "Sets a provider's key (null removes it); the keys' status after",
             {arg("provider", ArgType::kString), optionalArg("key", ArgType::kAny)},
             [&settings](Args a) -> asio::awaitable<Result<json>> {
               // key is kAny with no fallback, so a missing key reads as null. Any value that is
               // not a string, null or missing included, leaves given empty, which setAiKey
               // receives as "remove".
               const json key = a.value("key");
               std::optional<std::string> given;
               if (key.is_string()) given = key.get<std::string>();
               // The provider name is passed on unchecked; which names are accepted is up to
               // setAiKey.
               co_return co_await settings.setAiKey(a.text("provider"), std::move(given));
             });
  table.bind("settings.getAiModel", "{ai_model_preference, ai_fallback_enabled}", {},
             [&settings](Args) -> asio::awaitable<Result<json>> {
               co_return co_await settings.getAiModel();
             });
  table.bind("settings.setAiModel", "Saves the preferred model and fallback; the values after",
             {arg("ai_model_preference", ArgType::kString),
              arg("ai_fallback_enabled", ArgType::kBool)},
             [&settings](Args a) -> asio::awaitable<Result<json>> {
               // Both values are required, so a call cannot change only the model or only the
               // fallback.
               co_return co_await settings.setAiModel(a.text("ai_model_preference"),
                                                      a.flag("ai_fallback_enabled"));
             });
  table.bind("themes.list", "The user's colour themes, newest first", {},
             [&settings](Args) -> asio::awaitable<Result<json>> {
               co_return co_await settings.listThemes();
             });
  table.bind("themes.save",
             "Creates (no id) or changes a theme: {id, name, theme_config, is_active, created_at}",
             {optionalArg("id", ArgType::kString), arg("name", ArgType::kString),
              arg("theme_config", ArgType::kObject)},
             [&settings](Args a) -> asio::awaitable<Result<json>> {
               // A missing id is passed as an empty optional, which selects creation; a given id
               // selects a change.
               co_return co_await settings.saveTheme(a.optionalText("id"), a.text("name"),
                                                     a.value("theme_config"));
             });
  table.bind("themes.activate", "Makes this theme the only active one; the themes after",
             {arg("id", ArgType::kString)}, [&settings](Args a) -> asio::awaitable<Result<json>> {
               co_return co_await settings.activateTheme(a.text("id"));
             });
  table.bind("themes.delete", "Deletes one of the user's themes", {arg("id", ArgType::kString)},
             [&settings](Args a) -> asio::awaitable<Result<json>> {
               // valueOf turns the store's result into the reply's value and passes its error on
               // unchanged.
               co_return valueOf(co_await settings.deleteTheme(a.text("id")));
             });
}

}  // namespace quill
