// Freedesktop notifications for the page (see system_notifications.h).
#include "desktop/system_notifications.h"

#include "desktop/bundle_scheme.h"
#include "log/log.h"

namespace quill::host {
namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// Bounds each synchronous bus call made on the main thread to two seconds.
constexpr int kCallTimeoutMs = 2000;

// One instance is shared by the three signal handlers. It is allocated in
// installSystemNotifications and never freed.
struct Wiring {
  SystemNotifications* notifications;
  GtkWindow* window;
};

// Answers initialize-notification-permissions. The app origin goes in the allowed list when the
// service answers, otherwise in the disallowed list. The first available() call may block up to
// kCallTimeoutMs.
void grantOrRefuse(WebKitWebContext* web, gpointer data) {
  auto* wiring = static_cast<Wiring*>(data);
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(kAppOrigin);
  GList* origins = g_list_append(nullptr, origin);
  if (wiring->notifications->available()) {
    webkit_web_context_initialize_notification_permissions(web, origins, nullptr);
  } else {
    logInfo("[Host] no notification service on the session bus: notifications are off");
    webkit_web_context_initialize_notification_permissions(web, nullptr, origins);
  }
  g_list_free(origins);
  webkit_security_origin_unref(origin);
}

gboolean decidePermission(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  // Returning FALSE leaves other kinds of permission request to other handlers or the default
  // handling.
  if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
  auto* wiring = static_cast<Wiring*>(data);
  if (wiring->notifications->available()) {
    webkit_permission_request_allow(request);
  } else {
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// Per-notification data for the "closed" handler: the owner and the id the service gave to the
// notification.
struct ClosingTarget {
  SystemNotifications* notifications;
  guint32 id;
};

// close() sends nothing for an id no longer in shown_. When the page's close follows a close by
// the service, no CloseNotification goes out.
void closeOnDesktop(WebKitNotification*, gpointer data) {
  auto* target = static_cast<ClosingTarget*>(data);
  target->notifications->close(target->id);
}

// GClosureNotify that frees the target when the "closed" handler is disconnected or the
// notification is finalised.
void forgetClosingTarget(gpointer data, GClosure*) { delete static_cast<ClosingTarget*>(data); }

gboolean showNotification(WebKitWebView*, WebKitNotification* notification, gpointer data) {
  auto* wiring = static_cast<Wiring*>(data);
  // This extra reference keeps the WebKit notification alive while it is on the desktop. It is
  // released by the onClosed lambda, or at once if showing fails.
  g_object_ref(notification);
  auto release = [notification] { g_object_unref(notification); };
  GtkWindow* window = wiring->window;
  guint32 id = wiring->notifications->show(
      webkit_notification_get_title(notification) ? webkit_notification_get_title(notification)
                                                  : "",
      webkit_notification_get_body(notification) ? webkit_notification_get_body(notification) : "",
      [notification, window] {
        gtk_window_present(window);
        webkit_notification_clicked(notification);
      },
      [notification, release] {
        webkit_notification_close(notification);
        release();
      });
  // An id of 0 means nothing was shown and no callback was stored, so the reference is dropped
  // now. TRUE still marks the notification as handled here.
  if (id == 0) {
    release();
    return TRUE;
  }
  // The page closing it (a timer, a click handled) closes it on the desktop too.
  auto* closer = new ClosingTarget{wiring->notifications, id};
  // The ClosingTarget is freed by forgetClosingTarget when this handler goes away with the
  // notification.
  g_signal_connect_data(notification, "closed", G_CALLBACK(closeOnDesktop), closer,
                        forgetClosingTarget, GConnectFlags(0));
  return TRUE;
}

}  // namespace

SystemNotifications::SystemNotifications(GDBusConnection* bus) : bus_(bus) {
  // With no bus there is no subscription, and available() stays false.
  if (!bus_) return;
  // The member is null, so every signal on this interface and path arrives. onSignal picks out
  // ActionInvoked and NotificationClosed.
  subscription_ = g_dbus_connection_signal_subscribe(bus_, kService, kInterface, nullptr, kPath,
                                                     nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onSignal,
                                                     this, nullptr);
}

SystemNotifications::~SystemNotifications() {
  if (!bus_) return;
  // The subscription is removed before the bus reference is dropped, so onSignal cannot run on a
  // destroyed object.
  g_dbus_connection_signal_unsubscribe(bus_, subscription_);
  g_object_unref(bus_);
}

bool SystemNotifications::available() {
  // Cached tri-state: -1 means not asked yet, 0 no, 1 yes. It is set to 0 before asking, so a
  // missing bus or failed probe is remembered and never retried.
  if (available_ >= 0) return available_ == 1;
  available_ = 0;
  if (!bus_) return false;
  GError* error = nullptr;
  // GetServerInformation serves as the probe. Only a reply of type (ssss) within the timeout
  // counts as available; any error, including a wrong reply type, leaves 0.
  GVariant* reply = g_dbus_connection_call_sync(bus_, kService, kPath, kInterface,
                                                "GetServerInformation", nullptr,
                                                G_VARIANT_TYPE("(ssss)"), G_DBUS_CALL_FLAGS_NONE,
                                                kCallTimeoutMs, nullptr, &error);
  if (reply) {
    available_ = 1;
    g_variant_unref(reply);
  } else {
    g_error_free(error);
  }
  return available_ == 1;
}

guint32 SystemNotifications::show(const std::string& title, const std::string& body,
                                  std::function<void()> onClick, std::function<void()> onClosed) {
  if (!available()) return 0;
  // Action list of key/label pairs. The service reports activation as ActionInvoked with key
  // "default", which is the only action onSignal treats as a click.
  const gchar* actions[] = {"default", "Ouvrir", nullptr};
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("quill-marke"));
  // The format must match the Notify signature (susssasa{sv}i) or the call fails. The hints
  // variant from g_variant_builder_end is floating and is consumed here.
  GVariant* parameters = g_variant_new("(susss^as@a{sv}i)", "Quillmarke", 0u, "quill-marke",
                                       title.c_str(), body.c_str(), actions,
                                       g_variant_builder_end(&hints), -1);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus_, kService, kPath, kInterface, "Notify",
                                                parameters, G_VARIANT_TYPE("(u)"),
                                                G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                                &error);
  if (!reply) {
    logError(std::string("[Host] notification not shown: ") + error->message);
    g_error_free(error);
    return 0;
  }
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  g_variant_unref(reply);
  // Callbacks are stored under the id the service returned. If the service reuses an id, the older
  // entry is replaced.
  shown_[id] = Shown{std::move(onClick), std::move(onClosed)};
  return id;
}

void SystemNotifications::close(guint32 id) {
  // Ids not in shown_ (already closed by the service, or never shown) send nothing. Erasing first
  // means a later NotificationClosed for this id finds no entry, so onClosed does not run for a
  // close the app asked for.
  if (!bus_ || !shown_.erase(id)) return;
  // Asynchronous with no callback, so the main thread does not wait and the reply is ignored.
  g_dbus_connection_call(bus_, kService, kPath, kInterface, "CloseNotification",
                         g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                         nullptr, nullptr, nullptr);
}

void SystemNotifications::onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                   const gchar* signal, GVariant* parameters, gpointer self) {
  auto* notifications = static_cast<SystemNotifications*>(self);
  guint32 id = 0;
  if (g_strcmp0(signal, "ActionInvoked") == 0) {
    const gchar* action = nullptr;
    // "&s" borrows the action string from parameters, which stays valid for the duration of this
    // handler.
    g_variant_get(parameters, "(u&s)", &id, &action);
    auto found = notifications->shown_.find(id);
    if (found != notifications->shown_.end() && g_strcmp0(action, "default") == 0 &&
        found->second.onClick) {
      found->second.onClick();
    }
  } else if (g_strcmp0(signal, "NotificationClosed") == 0) {
    guint32 reason = 0;
    g_variant_get(parameters, "(uu)", &id, &reason);
    auto found = notifications->shown_.find(id);
    if (found == notifications->shown_.end()) return;
    // onClosed is moved out and the entry erased before the call. Anything the callback does, such
    // as close(id) through the page's "closed" signal, then sees no entry and does not touch a
    // live iterator.
    auto onClosed = std::move(found->second.onClosed);
    notifications->shown_.erase(found);
    if (onClosed) onClosed();
  }
}

void installSystemNotifications(WebKitWebContext* web, WebKitWebView* view, GtkWindow* window,
                                SystemNotifications& notifications) {
  // A new Wiring is allocated on each call and never freed. `notifications` and `window` must
  // outlive all three signal connections.
  auto* wiring = new Wiring{&notifications, window};  // lives as long as the process
  g_signal_connect(web, "initialize-notification-permissions", G_CALLBACK(grantOrRefuse), wiring);
  g_signal_connect(view, "permission-request", G_CALLBACK(decidePermission), wiring);
  g_signal_connect(view, "show-notification", G_CALLBACK(showNotification), wiring);
}

}  // namespace quill::host
