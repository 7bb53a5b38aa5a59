// The desktop bridge in a real web view (needs a display: CTest runs it under xvfb-run): a page
// of the application gets window.__QUILL__ and its calls answered; a page of another origin in
// the same view gets no bridge, and a message it posts to the handler by hand is refused.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bundle/pack.h"
#include "context/context.h"
#include "desktop/bundle_scheme.h"
#include "desktop/page_bridge.h"

namespace quill::host {
namespace {

namespace fs = std::filesystem;

// What the page's script gives back, or its error.
struct Outcome {
  // The loop is quit by onScriptDone once value or error has been filled.
  GMainLoop* loop;
  std::string value;
  std::string error;
};

// Completion of call_async_javascript_function. It sets either value or error, then quits the loop
// so run() can return.
void onScriptDone(GObject* view, GAsyncResult* result, gpointer data) {
  auto* outcome = static_cast<Outcome*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    outcome->value = text;
    g_free(text);
    g_object_unref(value);
  } else {
    outcome->error = error ? error->message : "unknown error";
    g_clear_error(&error);
  }
  g_main_loop_quit(outcome->loop);
}

// Only WEBKIT_LOAD_FINISHED quits the loop; the earlier load events of the same load are ignored.
void quitWhenLoaded(WebKitWebView*, WebKitLoadEvent event, gpointer loop) {
  if (event == WEBKIT_LOAD_FINISHED) g_main_loop_quit(static_cast<GMainLoop*>(loop));
}

class PageBridgeDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a display gtk_init_check fails. The skip leaves loop_ null, and TearDown treats that
    // as nothing having been built.
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display (run under xvfb-run)";
    std::string pattern = (fs::temp_directory_path() / "quill-bridge-origin-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, which is why a mutable buffer is passed.
    dataDir_ = mkdtemp(pattern.data());
    pack_ = *buildPack({{"/index.html", "<!doctype html><title>app</title>"}}, 5);
    HostOptions options;
    options.edition = Edition::Desktop;
    options.dataDir = dataDir_;
    context_ = buildOnContextThread([&] { return buildContext(options, pack_); });
    content_ = webkit_user_content_manager_new();
    // install() runs on the content manager before the view is created with that manager, then
    // attach() is called on the new view.
    bridge_ = std::make_unique<PageBridge>(*context_->workspace, *context_->permissions);
    bridge_->install(content_);
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content_,
                                         nullptr));
    bridge_->attach(view_);
    // An offscreen window lets the view be realised and load pages under xvfb without mapping a
    // visible window.
    window_ = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    gtk_widget_show_all(window_);
    loop_ = g_main_loop_new(nullptr, FALSE);
  }

  void TearDown() override {
    // loop_ is the last member SetUp sets, so a null loop_ means SetUp skipped and there is
    // nothing to release.
    if (!loop_) return;
    // The event sink is detached before the window, and the view inside it, is destroyed. The
    // context is reset only after both are gone.
    bridge_->detach();
    gtk_widget_destroy(window_);
    g_object_unref(content_);
    g_main_loop_unref(loop_);
    context_.reset();
    fs::remove_all(dataDir_);
  }

  void load(const char* baseUri) {
    // The handler is connected for this load only and disconnected afterwards, so a later load is
    // not ended by a stale handler.
    gulong handler = g_signal_connect(view_, "load-changed", G_CALLBACK(quitWhenLoaded), loop_);
    // The same HTML is loaded with different base URIs. Only the page's URI differs between the
    // two halves of the test, and nothing is fetched.
    webkit_web_view_load_html(view_, "<!doctype html><p>page</p>", baseUri);
    g_main_loop_run(loop_);
    g_signal_handler_disconnect(view_, handler);
  }

  // outcome lives in this frame. It is filled before use because g_main_loop_run returns only
  // after onScriptDone quits the loop.
  Outcome run(const char* body) {
    Outcome outcome{loop_, {}, {}};
    // The body runs as an async function, which is why the scripts can use `return await`.
    webkit_web_view_call_async_javascript_function(view_, body, -1, nullptr, nullptr, nullptr,
                                                   nullptr, onScriptDone, &outcome);
    g_main_loop_run(loop_);
    return outcome;
  }

  fs::path dataDir_;
  std::string pack_;
  std::unique_ptr<HostContext> context_;
  WebKitUserContentManager* content_ = nullptr;
  std::unique_ptr<PageBridge> bridge_;
  WebKitWebView* view_ = nullptr;
  GtkWidget* window_ = nullptr;
  GMainLoop* loop_ = nullptr;
};

// Posts straight to the message handler, bypassing window.__QUILL__, just as a page without the
// injected script could.
constexpr const char* kHandMadeCall =
    "return await window.webkit.messageHandlers.quill.postMessage("
    "JSON.stringify({id: 1, method: 'app.version', args: null})).then(r => JSON.stringify(r));";

TEST_F(PageBridgeDisplayTest, OnlyTheApplicationsOwnPagesHaveTheBridge) {
  load((std::string(kAppOrigin) + "/").c_str());
  EXPECT_EQ(run("return typeof window.__QUILL__;").value, "object");
  Outcome answered = run("return JSON.stringify(await window.__QUILL__.invoke('app.version'));");
  EXPECT_NE(answered.value.find("\"ok\":true"), std::string::npos) << answered.error;

  // After this load the view's URI is not an app page. No script is injected, and onMessage
  // refuses the hand-made call with the "no bridge" error message.
  load("https://elsewhere.example/");
  EXPECT_EQ(run("return typeof window.__QUILL__;").value, "undefined");
  Outcome refused = run(kHandMadeCall);
  EXPECT_TRUE(refused.value.empty()) << refused.value;
  EXPECT_NE(refused.error.find("no bridge"), std::string::npos) << refused.error;
}

}  // namespace
}  // namespace quill::host
