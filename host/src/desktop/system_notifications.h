// The page's notifications (the web Notification API) shown as freedesktop notifications
// through the session bus (org.freedesktop.Notifications), with a click on one bringing the
// window to the front and reaching the page's click handler. The application's own origin is
// granted notifications when a notification service answers, and refused otherwise, so the page
// reports them unavailable instead of believing a reminder was shown.
// Main thread only (GTK main loop).
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>

namespace quill::host {

class SystemNotifications {
 public:
  // Takes the reference to `bus`, which may be null (no session bus): nothing is available then.
  explicit SystemNotifications(GDBusConnection* bus);
  ~SystemNotifications();
  SystemNotifications(const SystemNotifications&) = delete;
  SystemNotifications& operator=(const SystemNotifications&) = delete;

  // Whether a notification service answers on the bus (asked once, then remembered).
  bool available();
  // Shows one notification; `onClick` runs when the user activates it and `onClosed` when the
  // service closed it. Its id, or 0 when it could not be shown.
  guint32 show(const std::string& title, const std::string& body, std::function<void()> onClick,
               std::function<void()> onClosed = {});
  void close(guint32 id);

 private:
  static void onSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* signal, GVariant* parameters, gpointer self);

  struct Shown {
    std::function<void()> onClick;
    std::function<void()> onClosed;
  };
  GDBusConnection* bus_ = nullptr;
  guint subscription_ = 0;
  int available_ = -1;  // unknown, no, yes
  std::map<guint32, Shown> shown_;
};

// Grants (or refuses) the application's origin notifications and shows the view's notifications
// through `notifications`, presenting `window` on a click. Call before the first page loads.
void installSystemNotifications(WebKitWebContext* web, WebKitWebView* view, GtkWindow* window,
                                SystemNotifications& notifications);

}  // namespace quill::host
