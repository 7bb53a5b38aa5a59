// The user's AI settings and themes on the backend (see personal_settings.h). Event loop only.
#include "settings/personal_settings.h"

#include <map>

#include "backend/auth_client.h"
#include "backend/postgrest_query.h"
#include "stores/record_helpers.h"
#include "stores/store_errors.h"

namespace quill {
namespace asio = boost::asio;
namespace {

// Each provider name maps to its profiles column and to the name used in messages and activity
// descriptions.
struct ProviderColumn {
  const char* column;
  const char* displayName;
};

// The table is built on first use; as a std::map it is walked in key order (anthropic, google,
// openai), and getAiKeys builds its answer in that order.
const std::map<std::string, ProviderColumn>& providers() {
  static const std::map<std::string, ProviderColumn> table = {
      {"openai", {"custom_api_key", "OpenAI"}},
      {"google", {"google_api_key", "Google Gemini"}},
      {"anthropic", {"anthropic_api_key", "Anthropic Claude"}}};
  return table;
}

// A secret column as the backend shows it: whether a key is set.
bool isSet(const json& value) { return !value.is_null() && value != false && value != ""; }

// These are the columns returned for a theme by listThemes, saveTheme and the update in
// activateTheme's callers.
constexpr const char* kThemeColumns = "id,name,theme_config,is_active,created_at";

}  // namespace

// The checks run in order: a missing user gives notAuthenticated before the offline state is
// looked at.
Result<std::string> PersonalSettings::signedInUser() const {
  std::string userId = backend_.auth().currentUserId();
  if (userId.empty()) return tl::unexpected(notAuthenticated());
  // Known to be out of reach: answer at once rather than hold a worker until the time-out.
  if (!backend_.isOnline()) {
    return fail(ErrorCode::kOffline, "Hors ligne : les réglages sont enregistrés sur le serveur.");
  }
  return userId;
}

// This reads the user's one profile row. When there is no row it gives an empty object, so callers
// fall back to their defaults: 0 credits and no keys, or "gpt-4-turbo" with fallback on.
asio::awaitable<Result<json>> PersonalSettings::profileColumns(std::string columns) {
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  PostgrestQuery query = backend_.from("profiles");
  query.select(columns).eq("id", *userId).limit(1);
  BackendResult result = co_await query.execute();
  if (result.error) co_return tl::unexpected(backendError(*result.error));
  co_return result.data.is_array() && !result.data.empty() ? result.data[0] : json::object();
}

asio::awaitable<Result<json>> PersonalSettings::getAiKeys() {
  auto row = co_await profileColumns("ai_credits,custom_api_key,google_api_key,anthropic_api_key");
  if (!row) co_return tl::unexpected(row.error());
  json credits = row->value("ai_credits", json());
  // A credits value that is not an integer, such as null or a string, is reported as 0.
  json status = {{"ai_credits", credits.is_number_integer() ? credits.get<int64_t>() : 0}};
  for (const auto& [provider, column] : providers())
    status[provider] = isSet(row->value(column.column, json()));
  co_return status;
}

asio::awaitable<Result<json>> PersonalSettings::setAiKey(std::string provider,
                                                         std::optional<std::string> key) {
  // The provider is checked before sign-in, so an unknown provider such as "mistral" fails with
  // kInvalidArgs even when offline.
  auto found = providers().find(provider);
  if (found == providers().end()) {
    co_return fail(ErrorCode::kInvalidArgs, "Fournisseur inconnu : " + provider);
  }
  // An empty key or one made only of whitespace, such as "  ", is refused; nullopt means removal
  // and passes.
  if (key && key->find_first_not_of(" \t\r\n") == std::string::npos) {
    co_return fail(ErrorCode::kInvalidArgs,
                   std::string("Veuillez entrer une clé API pour ") + found->second.displayName);
  }
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  // Removal writes JSON null to the provider's column, which getAiKeys then reports as false.
  json changes = {{found->second.column, key ? json(*key) : json()}};
  // Only the OpenAI key has its update time stamped; removing that key clears the stamp.
  if (provider == "openai") changes["api_key_updated_at"] = key ? json(clock_.isoNow()) : json();
  PostgrestQuery update = backend_.from("profiles");
  update.update(changes).eq("id", *userId);
  BackendResult written = co_await update.execute();
  if (written.error) co_return tl::unexpected(backendError(*written.error));

  // The action word ends the description, for example "Custom OpenAI API key updated".
  const char* action = key ? "updated" : "removed";
  PostgrestQuery activity = backend_.from("user_activities");
  activity.insert({{"user_id", *userId},
                   {"activity_type", "api_key_updated"},
                   {"description",
                    std::string("Custom ") + found->second.displayName + " API key " + action},
                   {"metadata", {{"provider", provider}, {"action", action}}}});
  // The insert's result is not checked, so a failed activity write does not fail the call.
  co_await activity.execute();     // the trail is best effort: the key is saved either way
  co_await account_.getProfile();  // the header's credits and own-key mark follow
  // The status is read back from the backend, so the reply shows what was actually stored there.
  co_return co_await getAiKeys();
}

asio::awaitable<Result<json>> PersonalSettings::getAiModel() {
  auto row = co_await profileColumns("ai_model_preference,ai_fallback_enabled");
  if (!row) co_return tl::unexpected(row.error());
  json model = row->value("ai_model_preference", json());
  json fallback = row->value("ai_fallback_enabled", json());
  // A missing or mistyped value falls back to "gpt-4-turbo" and to fallback enabled.
  co_return json{{"ai_model_preference", model.is_string() ? model : json("gpt-4-turbo")},
                 {"ai_fallback_enabled", fallback.is_boolean() ? fallback : json(true)}};
}

asio::awaitable<Result<json>> PersonalSettings::setAiModel(std::string model, bool fallback) {
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  PostgrestQuery update = backend_.from("profiles");
  update.update({{"ai_model_preference", model}, {"ai_fallback_enabled", fallback}})
      .eq("id", *userId);
  BackendResult written = co_await update.execute();
  if (written.error) co_return tl::unexpected(backendError(*written.error));
  // The saved choice is read back, so the reply goes through the same defaults as getAiModel.
  co_return co_await getAiModel();
}

asio::awaitable<Result<json>> PersonalSettings::listThemes() {
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  PostgrestQuery query = backend_.from("user_themes");
  OrderOptions newestFirst;
  newestFirst.ascending = false;
  // Sorting on created_at descending puts the most recently created theme first.
  query.select(kThemeColumns).eq("user_id", *userId).order("created_at", newestFirst);
  BackendResult result = co_await query.execute();
  if (result.error) co_return tl::unexpected(backendError(*result.error));
  co_return result.data.is_array() ? result.data : json::array();
}

asio::awaitable<Result<json>> PersonalSettings::saveTheme(std::optional<std::string> id,
                                                          std::string name, json colours) {
  // The name is trimmed at both ends. For " Sombre bleu ", first is 1 and the last non-space is at
  // 11, so 11 characters give "Sombre bleu". A name of only whitespace is refused first.
  const size_t first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    co_return fail(ErrorCode::kInvalidArgs, "Veuillez entrer un nom pour le thème");
  }
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  if (!colours.is_object()) co_return fail(ErrorCode::kInvalidArgs, "Couleurs du thème invalides");
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  // The backend has no unique rule on names: the check is made here.
  PostgrestQuery same = backend_.from("user_themes");
  same.select("id").eq("user_id", *userId).eq("name", name);
  BackendResult taken = co_await same.execute();
  if (taken.error) co_return tl::unexpected(backendError(*taken.error));
  for (const auto& row : taken.data) {
    if (!id || textOf(row, "id") != *id) {
      co_return fail(ErrorCode::kConstraint, "Un thème avec ce nom existe déjà");
    }
  }
  PostgrestQuery write = backend_.from("user_themes");
  // The update is also filtered on user_id, so an id that is unknown or belongs to someone else
  // matches no row. A new theme is always created inactive.
  if (id) {
    write.update({{"name", name}, {"theme_config", colours}, {"updated_at", clock_.isoNow()}})
        .eq("id", *id)
        .eq("user_id", *userId)
        .select(kThemeColumns);
  } else {
    write
        .insert(
            {{"user_id", *userId}, {"name", name}, {"theme_config", colours}, {"is_active", false}})
        .select(kThemeColumns);
  }
  BackendResult written = co_await write.execute();
  if (written.error) co_return tl::unexpected(backendError(*written.error));
  // With select, the backend returns the rows it wrote; an empty answer means the id matched
  // nothing.
  if (!written.data.is_array() || written.data.empty()) {
    co_return fail(ErrorCode::kNotFound, "Thème introuvable");
  }
  co_return written.data[0];
}

asio::awaitable<Result<json>> PersonalSettings::activateTheme(std::string id) {
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  // All of the user's other themes are cleared first and the chosen one is set next, so at most
  // one stays active once both steps succeed.
  PostgrestQuery others = backend_.from("user_themes");
  others.update({{"is_active", false}}).eq("user_id", *userId).neq("id", id);
  BackendResult cleared = co_await others.execute();
  if (cleared.error) co_return tl::unexpected(backendError(*cleared.error));
  PostgrestQuery chosen = backend_.from("user_themes");
  // select("id") makes the backend return the matched row, so an empty answer shows that the id is
  // not one of the user's themes.
  chosen.update({{"is_active", true}}).eq("id", id).eq("user_id", *userId).select("id");
  BackendResult set = co_await chosen.execute();
  if (set.error) co_return tl::unexpected(backendError(*set.error));
  if (!set.data.is_array() || set.data.empty()) {
    co_return fail(ErrorCode::kNotFound, "Thème introuvable");
  }
  co_return co_await listThemes();
}

asio::awaitable<Result<void>> PersonalSettings::deleteTheme(std::string id) {
  auto userId = signedInUser();
  if (!userId) co_return tl::unexpected(userId.error());
  PostgrestQuery removal = backend_.from("user_themes");
  // The returned rows are not looked at, so deleting an id that matches nothing still succeeds.
  removal.del().eq("id", id).eq("user_id", *userId);
  BackendResult removed = co_await removal.execute();
  if (removed.error) co_return tl::unexpected(backendError(*removed.error));
  co_return Result<void>{};
}

}  // namespace quill
