// The session store against real Secret Services in a private session bus (run by
// tests/keyring/private_bus.sh, apart from the other core tests): gnome-keyring unlocked, where
// sessions live in the keyring, move there from files and stay apart per data folder; and a
// Secret Service that never answers, which must cost one short wait and no more.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "backend/keyring.h"
#include "backend/secret_store.h"
#include "backend/session.h"
#include "test_backend.h"

namespace quill {
namespace {

using namespace std::chrono_literals;
using testing::CoreRig;
using testing::TempDir;
using testing::TestServer;

// Sets an environment variable for the scope, then puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

Session sessionOf(const std::string& userId, const std::string& refreshToken) {
  Session session;
  session.accessToken = "access-" + refreshToken;
  session.refreshToken = refreshToken;
  session.expiresAt = 1'900'000'000;
  session.user = json{{"id", userId}};
  return session;
}

std::optional<std::string> keyringItem(const std::filesystem::path& dataDir,
                                       const std::string& name) {
  auto found = keyring::lookup({std::filesystem::canonical(dataDir).string(), name}, 2s);
  return found ? *found : std::nullopt;
}

class GnomeKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyring::usable(2s)) << "run under tests/keyring/private_bus.sh --with-keyring";
  }
  TempDir dir;
};

TEST_F(GnomeKeyringTest, ASignedInCoreKeepsItsSessionInTheKeyringAcrossARestart) {
  TestServer server;
  std::string userId;
  {
    CoreRig first(server, dir.path());
    userId = first.signUpNewUser("ana@example.com");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "session.json"));
  auto item = keyringItem(dir.path(), "session.json");
  ASSERT_TRUE(item);
  EXPECT_EQ(json::parse(*item)["user"]["id"], userId);

  CoreRig restarted(server, dir.path());
  ASSERT_TRUE(restarted.backend.auth().getSession());
  EXPECT_EQ(restarted.backend.auth().currentUserId(), userId);
  restarted.run(restarted.backend.auth().signOut());
  EXPECT_FALSE(keyringItem(dir.path(), "session.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "session.json"));
}

TEST_F(GnomeKeyringTest, WhatARunWithoutKeyringWroteOrErasedReachesTheKeyring) {
  {
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    ASSERT_TRUE(SessionStore(dir.path()).save(sessionOf("u1", "kept-in-a-file")));
  }
  EXPECT_EQ(SessionStore(dir.path()).load()->refreshToken, "kept-in-a-file");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "session.json"));
  EXPECT_TRUE(keyringItem(dir.path(), "session.json"));
  EXPECT_EQ(SessionStore(dir.path()).load()->refreshToken, "kept-in-a-file");

  // A sign-out while no keyring answered must not bring the keyring's copy back later.
  {
    ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    ASSERT_TRUE(SessionStore(dir.path()).remove());
    EXPECT_FALSE(SessionStore(dir.path()).load());
  }
  EXPECT_FALSE(SessionStore(dir.path()).load());
  EXPECT_FALSE(keyringItem(dir.path(), "session.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "session.json"));
}

TEST_F(GnomeKeyringTest, EachDataFolderHasItsOwnSessionAndVerifier) {
  TempDir other;
  SessionStore mine(dir.path());
  SessionStore theirs(other.path());
  ASSERT_TRUE(mine.save(sessionOf("u1", "mine")));
  ASSERT_TRUE(theirs.save(sessionOf("u2", "theirs")));
  ASSERT_TRUE(mine.saveCodeVerifier("my-verifier"));
  EXPECT_FALSE(theirs.loadCodeVerifier());

  ASSERT_TRUE(mine.remove());
  EXPECT_FALSE(SessionStore(dir.path()).load());
  EXPECT_EQ(SessionStore(other.path()).load()->refreshToken, "theirs");
  EXPECT_EQ(SessionStore(dir.path()).loadCodeVerifier(), "my-verifier");
  ASSERT_TRUE(theirs.remove());
  ASSERT_TRUE(mine.removeCodeVerifier());
}

// Owns org.freedesktop.secrets on the test's bus and drops every call it receives, so a caller
// would wait for the bus's own timeout (25 s) without a deadline of its own.
class SilentSecretService {
 public:
  SilentSecretService() {
    connection_ = g_dbus_connection_new_for_address_sync(
        std::getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (!connection_) return;
    g_dbus_connection_add_filter(connection_, dropCalls, nullptr, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(
        connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u /* do not queue */),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    owned_ = result == 1;  // primary owner
  }
  ~SilentSecretService() {
    if (!connection_) return;
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  bool owned() const { return owned_; }

 private:
  static GDBusMessage* dropCalls(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                 gpointer) {
    if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
      g_object_unref(message);
      return nullptr;
    }
    return message;
  }

  GDBusConnection* connection_ = nullptr;
  bool owned_ = false;
};

TEST(SilentSecretServiceTest, AKeyringThatNeverAnswersCostsOneDeadlineThenFilesAreUsed) {
  SilentSecretService silent;
  ASSERT_TRUE(silent.owned()) << "run under tests/keyring/private_bus.sh";
  TempDir dir;
  const SecretSlot slot{"session.json", "Quillmarke session"};
  SecretStore store(dir.path(), 300ms);
  ASSERT_TRUE(store.inKeyring()) << "the name has an owner";

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(store.write(slot, "kept anyway"));
  EXPECT_FALSE(store.inKeyring()) << "a keyring that let a call time out is not asked again";
  EXPECT_EQ(store.read(slot), "kept anyway");
  EXPECT_EQ(SecretStore(dir.path(), 300ms).read(slot), "kept anyway");
  // Far below the bus's own 25-second timeout: the write did not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "session.json"));
}

}  // namespace
}  // namespace quill
