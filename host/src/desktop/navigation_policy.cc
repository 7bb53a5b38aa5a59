// The window's navigation and download policy (see navigation_policy.h). GTK main thread.
#include "desktop/navigation_policy.h"

#include <gtk/gtk.h>

#include <string>

#include "desktop/bundle_scheme.h"
#include "log/log.h"

namespace quill::host {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  // substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // Lowers ASCII letters only, which is enough for URI scheme names.
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

void openOutside(const char* uri) {
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    // The error may be null, hence the "?" fallback.
    logError(std::string("[Host] cannot open ") + uri + ": " + (error ? error->message : "?"));
    g_clear_error(&error);
  }
}

gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  // Response decisions (how to show fetched content) stay with WebKit; only navigation and
  // new-window actions are judged here.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // WebKit's own handling
  auto* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  Navigation what = classifyNavigation(uri ? uri : "");
  // Staying is granted only to ordinary navigations: a new-window action to an app page is ignored
  // and opens nothing.
  if (what == Navigation::kStay && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Ignored before the outside launch, so the window keeps its current page.
  webkit_policy_decision_ignore(decision);
  if (what == Navigation::kOpenOutside) {
    openOutside(uri);
  } else if (what == Navigation::kRefuse) {
    logInfo(std::string("[Host] navigation refused: ") + (uri ? uri : ""));
  }
  return TRUE;
}

// Asks where to save a download; cancelling the dialog cancels the download.
gboolean onDecideDestination(WebKitDownload* download, gchar* suggestedName, gpointer) {
  // The dialog runs modally in a nested loop with no parent window; its labels are French.
  GtkWidget* dialog = gtk_file_chooser_dialog_new("Enregistrer le fichier", nullptr,
                                                  GTK_FILE_CHOOSER_ACTION_SAVE, "_Annuler",
                                                  GTK_RESPONSE_CANCEL, "_Enregistrer",
                                                  GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  // The dialog itself confirms overwriting, so WebKit is then allowed to replace an existing file.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, suggestedName ? suggestedName : "fichier");
  if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
    gchar* target = gtk_file_chooser_get_uri(chooser);
    webkit_download_set_allow_overwrite(download, TRUE);
    webkit_download_set_destination(download, target);
    logInfo(std::string("[Host] saving a download to ") + target);
    g_free(target);
  } else {
    webkit_download_cancel(download);
  }
  gtk_widget_destroy(dialog);
  // TRUE tells WebKit the destination has been decided (or the download cancelled).
  return TRUE;
}

void onDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  // Each download gets the handler as it starts, so the save dialog opens per file.
  g_signal_connect(download, "decide-destination", G_CALLBACK(onDecideDestination), nullptr);
}

}  // namespace

Navigation classifyNavigation(std::string_view uri) {
  std::string scheme = lowered(uri.substr(0, uri.find(':') + 1));
  // The same boundary rule as isAppPage: the origin alone, or followed by "/".
  if (startsWith(uri, std::string(kAppOrigin) + "/") || uri == kAppOrigin) return Navigation::kStay;
  // A file the page made itself (a Markdown export): only our own pages can create these.
  if (startsWith(uri, std::string("blob:") + kAppOrigin + "/")) return Navigation::kStay;
  // Only the exact "about:blank" stays; other about: URIs, such as "about:srcdoc", are refused.
  if (scheme == "about:" && uri == "about:blank") return Navigation::kStay;
  // mailto: counts as outside too, so a mail link opens the desktop's mail program.
  if (scheme == "http:" || scheme == "https:" || scheme == "mailto:") {
    return Navigation::kOpenOutside;
  }
  return Navigation::kRefuse;
}

void installNavigationPolicy(WebKitWebView* view, WebKitWebContext* context) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(onDecidePolicy), nullptr);
  // Downloads belong to the web context, not the view, so the destination handler is connected
  // there.
  g_signal_connect(context, "download-started", G_CALLBACK(onDownloadStarted), nullptr);
}

}  // namespace quill::host
