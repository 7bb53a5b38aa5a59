// Page <-> core plumbing. Replies keep a reference on the WebKit reply object and its JS
// context until they are answered on the main thread; events hold a reference on the view.
#include "desktop/page_bridge.h"

#include <string>

#include "desktop/bundle_scheme.h"
#include "log/log.h"

namespace quill::host {
namespace {

// The script returns at once if window.__QUILL__ already exists, so a second injection keeps the
// first object and its listeners. The object is frozen, so page code cannot swap out invoke or
// emit. emit loops over a copy of the listener set, so a listener may unsubscribe during emit.
// Each listener runs in its own try, so one that throws does not stop the rest.
constexpr const char* kScript = R"JS((() => {
  if (window.__QUILL__) return;
  const listeners = new Set();
  let nextId = 1;
  window.__QUILL__ = Object.freeze({
    platform: "desktop",
    invoke(method, args) {
      const call = JSON.stringify({ id: nextId++, method, args: args === undefined ? null : args });
      return window.webkit.messageHandlers.quill.postMessage(call);
    },
    subscribe(fn) {
      listeners.add(fn);
      return () => { listeners.delete(fn); };
    },
    emit(event, payload) {
      for (const fn of [...listeners]) {
        try { fn(event, payload); } catch (e) { console.error("[Bridge] listener failed:", e); }
      }
    },
  });
})();)JS";

// A reply waiting for the Workspace; answered and released on the main thread.
struct PendingReply {
  // Both pointers hold references taken in onMessage and dropped in releaseReply. json is filled
  // by the dispatch callback before the reply is scheduled on the main context.
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  std::string json;
};

// Runs on the default main context. It parses the reply text inside the page's own JS context and
// resolves the promise that postMessage returned. G_SOURCE_REMOVE makes it one-shot, after which
// GLib calls releaseReply.
gboolean answerReply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  JSCValue* value = jsc_value_new_from_json(pending->context, pending->json.c_str());
  webkit_script_message_reply_return_value(pending->reply, value);
  g_object_unref(value);
  return G_SOURCE_REMOVE;
}

// This is the destroy notify given to g_main_context_invoke_full. It drops both references and
// frees the PendingReply once answerReply has run.
void releaseReply(gpointer data) {
  auto* pending = static_cast<PendingReply*>(data);
  webkit_script_message_reply_unref(pending->reply);
  g_object_unref(pending->context);
  delete pending;
}

// An event on its way to the page.
struct PendingEvent {
  WebKitWebView* view;
  std::string script;
};

// The URI is checked again at delivery time because the view may have left the app's pages between
// the event being posted and this callback running.
gboolean deliverEvent(gpointer data) {
  auto* event = static_cast<PendingEvent*>(data);
  const char* page = webkit_web_view_get_uri(event->view);
  if (!page || !isAppPage(page)) return G_SOURCE_REMOVE;  // events reach the application only
  // Fire-and-forget: no cancellable and no callback, so the script's result and any error are
  // ignored.
  webkit_web_view_evaluate_javascript(event->view, event->script.c_str(), -1, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return G_SOURCE_REMOVE;
}

// Destroy notify for deliverEvent. It drops the view reference taken when the event was queued,
// which keeps the view alive until delivery has run.
void releaseEvent(gpointer data) {
  auto* event = static_cast<PendingEvent*>(data);
  g_object_unref(event->view);
  delete event;
}

// A string, which is what the injected invoke posts, passes through as is. Any other value is
// serialised to JSON. A null conversion result becomes an empty string.
std::string messageText(JSCValue* value) {
  char* text = jsc_value_is_string(value) ? jsc_value_to_string(value)
                                          : jsc_value_to_json(value, 0);
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

}  // namespace

const char* bridgeUserScript() { return kScript; }

PageBridge::PageBridge(Workspace& workspace, const PermissionTable& permissions)
    : workspace_(workspace), permissions_(permissions) {}

void PageBridge::install(WebKitUserContentManager* manager) {
  // The pattern on kAppOrigin limits injection to top frames whose URI is one of the app's pages.
  // Other origins loaded in the same view never get window.__QUILL__.
  const std::string ownPages = std::string(kAppOrigin) + "/*";
  const gchar* const allowList[] = {ownPages.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(kScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                                    allowList, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  // The "::quill" detail limits this handler to messages for the handler name registered on the
  // next line. `this` is passed raw, so the bridge must outlive the manager's signals.
  g_signal_connect(manager, "script-message-with-reply-received::quill", G_CALLBACK(onMessage),
                   this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "quill", nullptr);
}

gboolean PageBridge::onMessage(WebKitUserContentManager*, JSCValue* value,
                               WebKitScriptMessageReply* reply, gpointer self) {
  auto* bridge = static_cast<PageBridge*>(self);
  // Until attach() sets view_ there is no URI, so every message is refused.
  const char* page = bridge->view_ ? webkit_web_view_get_uri(bridge->view_) : nullptr;
  if (!page || !isAppPage(page)) {
    logWarn(std::string("[Bridge] call refused from a page that is not the application's: ") +
            (page ? page : "(none)"));
    // The call is answered with an error rather than left pending. Returning TRUE tells WebKit the
    // reply has been handled.
    webkit_script_message_reply_return_error_message(reply, "This page has no bridge");
    return TRUE;
  }
  // The bridge takes its own references on the reply and the JS context because dispatch may
  // answer later, from the Workspace's loop thread, after this handler has returned.
  auto* pending = new PendingReply{webkit_script_message_reply_ref(reply),
                                   JSC_CONTEXT(g_object_ref(jsc_value_get_context(value))),
                                   {}};
  // The callback may run on another thread. It only serialises the reply and hands it to the
  // default main context, so WebKit objects are touched only on the main thread.
  dispatch(bridge->workspace_, bridge->permissions_, messageText(value), [pending](json reply) {
    // ensure_ascii is on and invalid UTF-8 is replaced instead of throwing, so a malformed string
    // in a reply still yields parseable JSON.
    pending->json = reply.dump(-1, ' ', true, json::error_handler_t::replace);
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, answerReply, pending, releaseReply);
  });
  return TRUE;
}

void PageBridge::attach(WebKitWebView* view) {
  // The raw pointer holds no reference. detach() must clear it before the view is destroyed.
  view_ = view;
  workspace_.setEventSink([view](const std::string& event, const json& payload) {
    auto asJs = [](const json& value) {
      // ASCII-escaped JSON is also a valid JavaScript literal, so the event name and payload are
      // spliced straight into the script text.
      return value.dump(-1, ' ', true, json::error_handler_t::replace);
    };
    auto* pending = new PendingEvent{WEBKIT_WEB_VIEW(g_object_ref(view)),
                                     "window.__QUILL__ && window.__QUILL__.emit(" + asJs(event) +
                                         ", " + asJs(payload) + ");"};
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, deliverEvent, pending, releaseEvent);
  });
}

void PageBridge::detach() {
  // Clearing the sink stops new events for this view. Events already queued still hold their own
  // view references and are checked again in deliverEvent.
  workspace_.setEventSink(nullptr);
  view_ = nullptr;
}

}  // namespace quill::host
