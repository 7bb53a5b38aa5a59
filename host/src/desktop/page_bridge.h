// The desktop bridge between the page and the Workspace: injects window.__QUILL__ at document
// start into the application's own pages only, forwards the page's calls (script messages with
// reply on the "quill" handler) through the permission table while the view shows one of those
// pages, and delivers replies and core events back on the GTK main loop.
// Created and used on the main thread; the Workspace calls back from its loop thread.
#pragma once

#include <webkit2/webkit2.h>

#include "bridge/dispatch.h"
#include "quill/workspace.h"

namespace quill::host {

// The script that defines window.__QUILL__ (platform, invoke, subscribe, emit).
const char* bridgeUserScript();

class PageBridge {
 public:
  PageBridge(Workspace& workspace, const PermissionTable& permissions);
  // Adds the user script and the message handler to `manager` (before the view exists).
  void install(WebKitUserContentManager* manager);
  // Starts delivering the Workspace's events to `view`.
  void attach(WebKitWebView* view);
  // Stops event delivery (before the view goes away).
  void detach();

 private:
  static gboolean onMessage(WebKitUserContentManager*, JSCValue* value,
                            WebKitScriptMessageReply* reply, gpointer self);

  Workspace& workspace_;
  const PermissionTable& permissions_;
  WebKitWebView* view_ = nullptr;
};

}  // namespace quill::host
