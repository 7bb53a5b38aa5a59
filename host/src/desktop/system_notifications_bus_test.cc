// SystemNotifications on a private session bus (run by tests/keyring/private_bus.sh) against a
// small notification service of the test's own: nothing is available without a service; with
// one, a notification reaches it with its title and body, a click on it comes back, and a
// closed one is reported.
#include "desktop/system_notifications.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

namespace quill::host {
namespace {

// Declares only the three methods SystemNotifications calls. The argument types must match what it
// sends and expects, or its calls fail.
const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
  </interface>
</node>)";

// A notification service on its own connection and thread, recording what it was asked.
class FakeNotificationService {
 public:
  // Busy-waits until run() has registered the object and requested the name, so the test's first
  // call finds the service.
  FakeNotificationService() {
    thread_ = std::thread([this] { run(); });
    while (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // g_main_loop_quit is called from the test thread. run() then tears down the service on its own
  // thread before join returns.
  ~FakeNotificationService() {
    g_main_loop_quit(loop_);
    thread_.join();
  }
  std::string lastSummary() {
    std::lock_guard lock(mutex_);
    return summary_;
  }
  std::string lastBody() {
    std::lock_guard lock(mutex_);
    return body_;
  }
  // Emitted with a null destination, i.e. broadcast. The flush pushes the signal out before the
  // test starts pumping its own context.
  void emit(const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(bus_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", signal, parameters, nullptr);
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  }

 private:
  void run() {
    // A new context is pushed as thread default before registering. Method calls on the object are
    // then dispatched on this thread's loop and not on the test thread's default context.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    loop_ = g_main_loop_new(context, FALSE);
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    // Only method calls are handled; the interface has no properties.
    static const GDBusInterfaceVTable vtable = {handle, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus_, "/org/freedesktop/Notifications", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    // Taking the well-known name makes calls addressed to org.freedesktop.Notifications reach this
    // connection. The reply is only freed.
    GVariant* owned =
        g_dbus_connection_call_sync(bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "RequestName",
                                    g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (owned) g_variant_unref(owned);
    // ready_ is set only after the synchronous registration and name request have returned.
    ready_ = true;
    g_main_loop_run(loop_);
    g_dbus_node_info_unref(node);
    g_object_unref(bus_);
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
  }
  // Notify records the summary and body (children 3 and 4) and always returns id 7.
  // GetServerInformation returns fixed strings, so the probe succeeds. Every other method gets an
  // empty reply.
  static void handle(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                     gpointer self) {
    auto* service = static_cast<FakeNotificationService*>(self);
    if (g_strcmp0(method, "GetServerInformation") == 0) {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "fake", "test", "1", "1.2"));
    } else if (g_strcmp0(method, "Notify") == 0) {
      const gchar *summary = nullptr, *body = nullptr;
      // "&s" borrows from parameters. The strings are copied into members under the mutex before
      // the invocation is answered.
      g_variant_get_child(parameters, 3, "&s", &summary);
      g_variant_get_child(parameters, 4, "&s", &body);
      {
        std::lock_guard lock(service->mutex_);
        service->summary_ = summary;
        service->body_ = body;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::thread thread_;
  std::atomic<bool> ready_{false};
  GMainLoop* loop_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  std::mutex mutex_;
  std::string summary_, body_;
};

// Runs the main context until `done` or about two seconds passed.
bool waitFor(const std::function<bool()>& done) {
  // At most 400 rounds with a 5 ms sleep, so roughly two seconds plus dispatch time. Each round
  // drains every ready event of the default context, where onSignal runs.
  for (int i = 0; i < 400 && !done(); ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Returns the final state. waitFor([] { return false; }) therefore just pumps the context for
  // the full period.
  return done();
}

TEST(SystemNotificationsBusTest, NothingIsAvailableWithoutANotificationService) {
  // On the private bus with no service the probe fails and is cached as no, so show() returns 0
  // without calling Notify.
  SystemNotifications notifications(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  EXPECT_FALSE(notifications.available());
  EXPECT_EQ(notifications.show("⏰ Rappel: Pain", "", [] {}), 0u);
  SystemNotifications withoutBus(nullptr);
  EXPECT_FALSE(withoutBus.available());
}

TEST(SystemNotificationsBusTest, ShowsReportsTheClickAndTheClosing) {
  FakeNotificationService service;
  SystemNotifications notifications(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  // The lazy probe runs here, while the fake service holds the name.
  ASSERT_TRUE(notifications.available());
  int clicks = 0, closings = 0;
  guint32 id = notifications.show(
      "⏰ Rappel: Appeler Paul", "Échéance: 9 mars 2026 à 14:30", [&] { clicks += 1; },
      [&] { closings += 1; });
  // 7 is the fixed id the fake returns from Notify.
  ASSERT_EQ(id, 7u);
  EXPECT_EQ(service.lastSummary(), "⏰ Rappel: Appeler Paul");
  EXPECT_EQ(service.lastBody(), "Échéance: 9 mars 2026 à 14:30");

  service.emit("ActionInvoked", g_variant_new("(us)", 7u, "default"));
  EXPECT_TRUE(waitFor([&] { return clicks == 1; }));
  // The reason argument (2) is read by onSignal but not acted on. Any NotificationClosed for a
  // known id erases it and runs onClosed.
  service.emit("NotificationClosed", g_variant_new("(uu)", 7u, 2u));
  EXPECT_TRUE(waitFor([&] { return closings == 1; }));
  // The click is for an id already erased. The fixed wait lets the signal be dispatched before the
  // test checks that clicks stays at 1.
  service.emit("ActionInvoked", g_variant_new("(us)", 7u, "default"));
  waitFor([] { return false; });
  EXPECT_EQ(clicks, 1) << "a closed notification is forgotten";
}

}  // namespace
}  // namespace quill::host
