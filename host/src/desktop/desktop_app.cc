// Window and web view set-up: web context with the app:// scheme and website data under the
// user data folder, the bridge, the navigation and download policy, system notifications,
// console to stdout, and load/crash signals to the log.
#include "desktop/desktop_app.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <string>

#include "desktop/bundle_scheme.h"
#include "desktop/microphone_access.h"
#include "desktop/navigation_policy.h"
#include "desktop/page_bridge.h"
#include "desktop/system_notifications.h"
#include "log/log.h"
#include "update/self_update.h"

namespace quill::host {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Only finished loads are logged, with the view's URI at that moment.
void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_FINISHED) {
    logInfo(std::string("[Host] page loaded: ") + webkit_web_view_get_uri(view));
  }
}

// FALSE lets the remaining handlers and WebKit's default error handling run.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  logError(std::string("[Host] page failed to load: ") + uri + ": " + error->message);
  return FALSE;
}

void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  // Any reason other than the two named ones is reported as "terminated by the API".
  const char* why = reason == WEBKIT_WEB_PROCESS_CRASHED                 ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "exceeded memory limit"
                                                                         : "terminated by the API";
  logError(std::string("[Host] web process terminated: ") + why);
}

// Returning G_SOURCE_CONTINUE keeps the signal source installed; a second signal calls
// gtk_main_quit again, and runDesktop does its clean-up after gtk_main returns.
gboolean quitOnSignal(gpointer) {
  logInfo("[Host] stopping on signal");
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

WebKitWebContext* makeWebContext(const HostContext& context) {
  // Website data and cache live in DATA/webkit, apart from the server and workspace folders.
  const auto webkitDir = context.options.dataDir / "webkit";
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (webkitDir / "data").c_str(),
                                      "base-cache-directory", (webkitDir / "cache").c_str(),
                                      nullptr);
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
  // Only this function's reference is dropped here; the web context holds the manager from then
  // on.
  g_object_unref(data);
  // context.bundle lives in the HostContext, which outlasts the web context released at the end of
  // runDesktop.
  registerBundleScheme(web, context.bundle);
  return web;
}

WebKitWebView* makeWebView(WebKitWebContext* web, WebKitUserContentManager* content) {
  // The content manager is passed at construction, as WebKit accepts it only then, so scripts the
  // bridge installed beforehand are present from the first load.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web,
                                            "user-content-manager", content, nullptr));
  webkit_settings_set_enable_write_console_messages_to_stdout(webkit_web_view_get_settings(view),
                                                              TRUE);
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), nullptr);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), nullptr);
  return view;
}

// The window icon comes from the bundle's own icon; a bundle without one leaves the default.
void setIconFromBundle(GtkWindow* window, const Bundle& bundle) {
  auto icon = bundle.get("/icon-192x192.png");
  // get() falls back to other keys (the index page, for one), so a key other than the icon's means
  // the bundle has no icon.
  if (!icon || icon->key != "/icon-192x192.png") return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  const bool written = gdk_pixbuf_loader_write(loader,
                                               reinterpret_cast<const guchar*>(icon->bytes.data()),
                                               icon->bytes.size(), nullptr);
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  // The icon is set only when both write and close succeed; the window keeps its own reference to
  // the pixbuf, so unreferencing the loader does not lose it.
  if (written && closed) gtk_window_set_icon(window, gdk_pixbuf_loader_get_pixbuf(loader));
  g_object_unref(loader);
}

GtkWidget* makeMainWindow(WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_name(window, "main");
  gtk_window_set_role(GTK_WINDOW(window), "main");
  gtk_window_set_title(GTK_WINDOW(window), "Quillmark");
  gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  // Closing the window ends gtk_main, and runDesktop returns 0.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  return window;
}

}  // namespace

int runDesktop(HostContext& context) {
  // Without a display GTK cannot start, and the process exits with status 1.
  if (!gtk_init_check(nullptr, nullptr)) {
    logError("[Host] an error occurred while running the application: cannot open a display");
    return 1;
  }
  WebKitWebContext* web = makeWebContext(context);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Dereferences the workspace and permission table, which only buildContext's desktop path
  // creates.
  PageBridge bridge(*context.workspace, *context.permissions);
  // The bridge is installed on the content manager before the view exists and attached to the view
  // after it is created.
  bridge.install(content);
  WebKitWebView* view = makeWebView(web, content);
  bridge.attach(view);
  installNavigationPolicy(view, web);
  GtkWidget* window = makeMainWindow(view);
  setIconFromBundle(GTK_WINDOW(window), context.bundle);
  // `bridge` and `notifications` are locals that live until gtk_main returns, covering every
  // callback of the loop.
  SystemNotifications notifications(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  installSystemNotifications(web, view, GTK_WINDOW(window), notifications);
  installMicrophoneAccess(view);
  g_unix_signal_add(SIGINT, quitOnSignal, nullptr);
  g_unix_signal_add(SIGTERM, quitOnSignal, nullptr);

  // "/" resolves to the bundle's index page; the load starts before the window is shown.
  webkit_web_view_load_uri(view, (std::string(kAppOrigin) + "/").c_str());
  gtk_widget_show_all(window);
  logInfo("[Host] window \"main\" opened");
  confirmRunningRelease();
  gtk_main();

  // Detached before the content manager and web context are released; the window and view are
  // destroyed by GTK when the window closes.
  bridge.detach();
  g_object_unref(content);
  g_object_unref(web);
  logInfo("[Host] window closed");
  return 0;
}

}  // namespace quill::host
