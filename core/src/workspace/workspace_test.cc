// The Workspace through its bridge, as the host uses it: method names, reply shapes and
// argument errors, and a session that survives a restart of the Workspace.
#include "quill/workspace.h"

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <set>

#include "test_backend.h"

namespace quill {
namespace {

using testing::TempDir;
using testing::TestServer;

// Turns the callback-style invoke into a blocking call: the callback fulfils a promise and the
// test thread waits on its future, so `call` returns only once the Workspace has replied. If no
// reply ever comes, get() blocks the test. Capturing `reply` by reference is sound only because
// get() waits until set_value has run.
json call(Workspace& workspace, const std::string& method, json args = json::object()) {
  std::promise<json> reply;
  workspace.invoke(method, std::move(args), [&](json r) { reply.set_value(std::move(r)); });
  return reply.get_future().get();
}

// Each test gets its own server and data folder. config() points the Workspace at that folder, the
// server's URL and anon key, and "desktop".
class WorkspaceTest : public ::testing::Test {
 protected:
  WorkspaceConfig config() { return {dir.path(), server.url(), server.anonKey(), "desktop"}; }
  TestServer server;
  TempDir dir;
};

// Every described method needs a non-empty description. The described set must match methodNames()
// in size, and two argument specs and the full event list are checked.
TEST_F(WorkspaceTest, DescribesEveryMethodWithItsArgumentsAndEveryEvent) {
  Workspace workspace(config());
  json described = workspace.describe();
  std::map<std::string, json> methods;
  for (const auto& method : described["methods"]) {
    EXPECT_FALSE(method["description"].get<std::string>().empty()) << method["name"];
    methods[method["name"]] = method;
  }
  // The map is keyed by name, so a method described twice collapses into one entry and makes the
  // two sizes differ.
  EXPECT_EQ(methods.size(), workspace.methodNames().size());
  json updateFolder = methods["folders.updateFolder"]["args"];
  ASSERT_EQ(updateFolder.size(), 2u);
  EXPECT_EQ(updateFolder[0], json({{"name", "id"}, {"type", "string"}, {"required", true}}));
  json popular = methods["tags.getPopularTags"]["args"];
  EXPECT_EQ(popular[0]["default"], 10);
  std::set<std::string> events;
  for (const auto& event : described["events"]) events.insert(event["name"]);
  for (const char* name : {"notes.changed", "folders.changed", "tags.changed", "sync.changed",
                           "sync.conflict", "toast", "auth.changed"}) {
    EXPECT_TRUE(events.count(name)) << name;
  }
}

// Each case pairs a call with the exact code and message of its reply. The addNote with a string
// note fails with invalid_args rather than not_authenticated, which shows that arguments are
// checked before sign-in is. The wrong password reaches the server and comes back as code
// "backend" with the server's message.
TEST_F(WorkspaceTest, AnswersBadCallsWithCodeAndMessage) {
  Workspace workspace(config());
  struct Case {
    const char* method;
    json args;
    const char* code;
    const char* message;
  };
  const Case cases[] = {
      {"notes.nothing", json::object(), "unknown_method", "Unknown method: notes.nothing"},
      {"notes.updateNote",
       {{"changes", json::object()}},
       "invalid_args",
       "Argument 'id' is required"},
      {"notes.addNote", {{"note", "text"}}, "invalid_args", "Argument 'note' must be an object"},
      {"notes.addNote",
       {{"note", json::object()}, {"wait", "yes"}},
       "invalid_args",
       "Argument 'wait' must be true or false"},
      {"auth.signInWithPassword",
       {{"email", "x@example.com"}},
       "invalid_args",
       "Argument 'password' is required"},
      {"notes.addNote", {{"note", json::object()}}, "not_authenticated", "User not authenticated"},
      {"auth.signInWithPassword",
       {{"email", "x@example.com"}, {"password", "nope"}},
       "backend",
       "Invalid login credentials"},
  };
  // The method name is streamed into each expectation, so a failing case names itself.
  for (const auto& c : cases) {
    json reply = call(workspace, c.method, c.args);
    EXPECT_EQ(reply["ok"], false) << c.method;
    EXPECT_EQ(reply["error"]["code"], c.code) << c.method;
    EXPECT_EQ(reply["error"]["message"], c.message) << c.method;
  }
  // A success reply has the shape {ok: true, value}, with no error member.
  EXPECT_EQ(call(workspace, "app.version"), json({{"ok", true}, {"value", "0.2.0"}}));
}

// Signs up in one Workspace, then builds a second on the same data folder. The session and the
// note must come back without a new sign-in, and tokens must never reach the host.
TEST_F(WorkspaceTest, SessionSurvivesARestartAndNeverShowsTokens) {
  std::string userId;
  {
    Workspace first(config());
    std::vector<std::string> authEvents;
    std::mutex mutex;
    // The sink is guarded by a mutex because events may be delivered off the test thread.
    first.setEventSink([&](const std::string& event, const json& payload) {
      std::lock_guard lock(mutex);
      if (event == "auth.changed") authEvents.push_back(payload["event"]);
    });
    json signedUp =
        call(first, "auth.signUp", {{"email", "rita@example.com"}, {"password", "secret 123"}});
    ASSERT_EQ(signedUp["ok"], true) << signedUp.dump();
    userId = signedUp["value"]["user"]["id"];
    // The session handed to the host must not contain the access token.
    EXPECT_FALSE(signedUp["value"]["session"].contains("access_token"));
    ASSERT_EQ(call(first, "notes.addNote",
                   {{"note", {{"title", "Persistante"}}}, {"wait", true}})["ok"],
              true);
    // Takes the lock before reading, since the sink may still be running on another thread.
    std::lock_guard lock(mutex);
    EXPECT_EQ(authEvents, std::vector<std::string>{"SIGNED_IN"});
  }
  // The same config means the same data folder, so any session this Workspace finds must have been
  // stored there by `first`.
  Workspace second(config());
  json session = call(second, "auth.getSession");
  EXPECT_EQ(session["value"]["session"]["user"]["id"], userId);
  EXPECT_EQ(call(second, "auth.getUser")["value"]["user"]["id"], userId);
  // Fetches before reading the state, so the note list comes from a load made by this Workspace.
  ASSERT_EQ(call(second, "notes.fetchNotes")["ok"], true);
  json state = call(second, "notes.getState")["value"];
  ASSERT_EQ(state["notes"].size(), 1u);
  EXPECT_EQ(state["notes"][0]["title"], "Persistante");

  // Signing out must clear both the session and the published notes of the account.
  ASSERT_EQ(call(second, "auth.signOut")["ok"], true);
  EXPECT_TRUE(call(second, "auth.getSession")["value"]["session"].is_null());
  EXPECT_TRUE(call(second, "notes.getState")["value"]["notes"].empty());
}

}  // namespace
}  // namespace quill
