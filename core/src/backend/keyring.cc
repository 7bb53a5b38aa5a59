// The Secret Service through libsecret, every call bounded by a deadline (see keyring.h).
// Blocking GLib calls run on a short-lived thread of their own; the caller waits for the
// answer or the deadline, whichever comes first (a late call is cancelled and its thread
// joined). Any thread.
#include "backend/keyring.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

namespace quill::keyring {
namespace {

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";

const SecretSchema* schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "app.quillmarke.Workspace";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "data_folder";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    s.attributes[1].name = "secret";
    s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// The session bus GLib would connect to, or "" when there is none to try (with no address and
// no per-user bus, GLib would otherwise start a bus of its own through dbus-launch).
std::string sessionBusAddress() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) {
    return std::string_view(address).starts_with("disabled:") ? "" : address;
  }
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return "";
  const auto bus = std::filesystem::path(runtime) / "bus";
  std::error_code ec;
  return std::filesystem::exists(bus, ec) ? "unix:path=" + bus.string() : "";
}

// Whether the keyring may be used, per bus address: set by the first probe, cleared by a
// failed call.
struct Verdicts {
  std::mutex lock;
  std::map<std::string, bool> byAddress;
};

Verdicts& verdicts() {
  static Verdicts all;
  return all;
}

void markFailed() {
  Verdicts& all = verdicts();
  std::lock_guard guard(all.lock);
  all.byAddress[sessionBusAddress()] = false;
}

// Runs `work` on a thread of its own and waits for it at most `deadline`; nullopt on timeout.
// A late call is cancelled and its thread joined, so no call outlives its caller (a thread left
// blocked on the bus would still run while the process exits).
template <class T>
std::optional<T> withinDeadline(std::chrono::milliseconds deadline,
                                std::function<T(GCancellable*)> work) {
  GCancellable* cancellable = g_cancellable_new();
  std::promise<T> promise;
  std::future<T> answer = promise.get_future();
  std::thread worker([&promise, &work, cancellable] { promise.set_value(work(cancellable)); });
  const bool ready = answer.wait_for(deadline) == std::future_status::ready;
  if (!ready) g_cancellable_cancel(cancellable);
  worker.join();
  g_object_unref(cancellable);
  if (!ready) return std::nullopt;
  return answer.get();
}

GVariant* callBus(GDBusConnection* bus, const char* method, GVariant* args, const char* type,
                  GCancellable* cancellable) {
  return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", method, args, G_VARIANT_TYPE(type),
                                     G_DBUS_CALL_FLAGS_NONE, -1, cancellable, nullptr);
}

bool secretServiceOwned(GDBusConnection* bus, GCancellable* cancellable) {
  GVariant* reply =
      callBus(bus, "NameHasOwner", g_variant_new("(s)", kSecretServiceName), "(b)", cancellable);
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

bool secretServiceActivatable(GDBusConnection* bus, GCancellable* cancellable) {
  GVariant* reply = callBus(bus, "ListActivatableNames", nullptr, "(as)", cancellable);
  if (!reply) return false;
  GVariantIter* names = nullptr;
  g_variant_get(reply, "(as)", &names);
  bool found = false;
  const gchar* name = nullptr;
  while (!found && g_variant_iter_next(names, "&s", &name)) {
    found = std::strcmp(name, kSecretServiceName) == 0;
  }
  g_variant_iter_free(names);
  g_variant_unref(reply);
  return found;
}

bool secretServiceOnBus(GCancellable* cancellable) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, nullptr);
  if (!bus) return false;
  bool present = secretServiceOwned(bus, cancellable) || secretServiceActivatable(bus, cancellable);
  g_object_unref(bus);
  return present;
}

Error refusal(GError* error) {
  Error refused{ErrorCode::kSession, std::string("the keyring refused: ") + error->message};
  g_error_free(error);
  return refused;
}

// Runs one keyring call within the deadline; any failure makes the keyring unusable for this
// bus address, so later secrets go to files instead of waiting again.
template <class T>
Result<T> keyringCall(std::chrono::milliseconds deadline,
                      std::function<Result<T>(GCancellable*)> work) {
  std::optional<Result<T>> answer = withinDeadline<Result<T>>(deadline, std::move(work));
  if (!answer) {
    markFailed();
    return fail(ErrorCode::kSession, "the keyring did not answer in time");
  }
  if (!*answer) markFailed();
  return std::move(*answer);
}

}  // namespace

bool usable(std::chrono::milliseconds deadline) {
  const std::string address = sessionBusAddress();
  if (address.empty()) return false;
  Verdicts& all = verdicts();
  {
    std::lock_guard guard(all.lock);
    if (auto known = all.byAddress.find(address); known != all.byAddress.end()) {
      return known->second;
    }
  }
  const bool present = withinDeadline<bool>(deadline, secretServiceOnBus).value_or(false);
  std::lock_guard guard(all.lock);
  return all.byAddress.emplace(address, present).first->second;
}

Result<std::optional<std::string>> lookup(const ItemKey& key, std::chrono::milliseconds deadline) {
  return keyringCall<std::optional<std::string>>(
      deadline, [key](GCancellable* cancellable) -> Result<std::optional<std::string>> {
        GError* error = nullptr;
        gchar* value = secret_password_lookup_sync(schema(), cancellable, &error, "data_folder",
                                                   key.dataFolder.c_str(), "secret",
                                                   key.name.c_str(), nullptr);
        if (error) return tl::unexpected(refusal(error));
        if (!value) return std::optional<std::string>();
        std::string found(value);
        secret_password_free(value);
        return found;
      });
}

Result<void> store(const ItemKey& key, const std::string& label, const std::string& value,
                   std::chrono::milliseconds deadline) {
  return keyringCall<void>(
      deadline, [key, label, value](GCancellable* cancellable) -> Result<void> {
        GError* error = nullptr;
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                   value.c_str(), cancellable, &error, "data_folder",
                                   key.dataFolder.c_str(), "secret", key.name.c_str(), nullptr);
        if (error) return tl::unexpected(refusal(error));
        return {};
      });
}

Result<void> clear(const ItemKey& key, std::chrono::milliseconds deadline) {
  return keyringCall<void>(deadline, [key](GCancellable* cancellable) -> Result<void> {
    GError* error = nullptr;
    secret_password_clear_sync(schema(), cancellable, &error, "data_folder", key.dataFolder.c_str(),
                               "secret", key.name.c_str(), nullptr);
    if (error) return tl::unexpected(refusal(error));
    return {};
  });
}

}  // namespace quill::keyring
