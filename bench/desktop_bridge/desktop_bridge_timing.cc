// The desktop window's bridge round trip as the page makes it: window.__QUILL__.invoke() →
// WebKit script message → host → core (Workspace) → reply → the page's promise resolved, for
// "app.version", timed call by call in the page and as a whole. The window is the real web view
// with the real bridge and Workspace (embedded backend, temporary data folder); it needs a
// display (scripts/bench-desktop-bridge.sh runs it under Xvfb). Prints the mean, and the median
// and 90th percentile as the page's clock gives them (WebKit rounds it to whole milliseconds,
// so those two only say "under 1 ms" or not); it measures, it never passes or fails.
#include <gtk/gtk.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bundle/pack.h"
#include "context/context.h"
#include "desktop/page_bridge.h"
#include "quill/json.h"

namespace {

using quill::json;
namespace fs = std::filesystem;
using namespace quill::host;

constexpr int kCalls = 2000;

// Runs in the page: the calls one after another, each timed; the whole run timed too (the
// page's clock may be coarse, the total is not).
constexpr const char* kTimingScript = R"JS(
  const times = [];
  const started = performance.now();
  for (let i = 0; i < calls; ++i) {
    const t = performance.now();
    await window.__QUILL__.invoke("app.version", {});
    times.push(performance.now() - t);
  }
  return JSON.stringify({ total: performance.now() - started, times });
)JS";

struct Run {
  GMainLoop* loop;
  std::string result;
  std::string error;
};

void onTimed(GObject* view, GAsyncResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) {
    char* text = jsc_value_to_string(value);
    run->result = text;
    g_free(text);
    g_object_unref(value);
  } else {
    run->error = error ? error->message : "unknown error";
    g_clear_error(&error);
  }
  g_main_loop_quit(run->loop);
}

void onLoaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", "calls", g_variant_new_int32(kCalls));
  webkit_web_view_call_async_javascript_function(view, kTimingScript, -1,
                                                 g_variant_builder_end(&arguments), nullptr,
                                                 nullptr, nullptr, onTimed, data);
}

double at(std::vector<double> sorted, double share) {
  return sorted[static_cast<size_t>(share * double(sorted.size() - 1))];
}

}  // namespace

int main() {
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "desktop_bridge_timing: no display (run it under xvfb-run)\n");
    return 2;
  }
  std::string pattern = (fs::temp_directory_path() / "quill-bridge-XXXXXX").string();
  fs::path dataDir = mkdtemp(pattern.data());
  auto pack = buildPack({{"/index.html", "<!doctype html><title>bridge</title>"}}, 5);
  if (!pack) return 2;
  HostOptions options;
  options.edition = Edition::Desktop;
  options.dataDir = dataDir;
  auto context = buildOnContextThread([&] { return buildContext(options, *pack); });

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  PageBridge bridge(*context->workspace, *context->permissions);
  bridge.install(content);
  auto* view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  bridge.attach(view);
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);

  Run run{g_main_loop_new(nullptr, FALSE), {}, {}};
  g_signal_connect(view, "load-changed", G_CALLBACK(onLoaded), &run);
  webkit_web_view_load_html(view, "<!doctype html><title>bridge</title>", "app://quillmark/");
  g_main_loop_run(run.loop);

  bridge.detach();
  gtk_widget_destroy(window);
  g_object_unref(content);
  g_main_loop_unref(run.loop);
  context.reset();
  fs::remove_all(dataDir);
  if (!run.error.empty()) {
    std::fprintf(stderr, "desktop_bridge_timing: the page failed: %s\n", run.error.c_str());
    return 1;
  }
  json measured = json::parse(run.result);
  std::vector<double> times = measured["times"].get<std::vector<double>>();
  std::sort(times.begin(), times.end());
  double total = measured["total"].get<double>();
  std::printf("desktop window app.version round trip: mean %.0f us (%d calls, %.0f ms in all); "
              "page clock in 1 ms steps: p50 %.0f ms, p90 %.0f ms\n",
              total * 1000 / kCalls, kCalls, total, at(times, 0.5), at(times, 0.9));
  return 0;
}
