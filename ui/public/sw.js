// The web edition's background worker: it takes control at once, leaves every request to the
// network (no fetch handler, so nothing is cached or intercepted) and shows the push messages
// an outside sender delivers. Registered by PWAInstaller; never on the desktop edition.
self.addEventListener("install", () => {
  self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("push", (event) => {
  if (!event.data) return;
  let message;
  try {
    message = event.data.json();
  } catch {
    return;
  }
  if (!message || typeof message !== "object") return;
  event.waitUntil(
    self.registration.showNotification(message.title, {
      body: message.body,
      icon: message.icon || "/icon-192x192.png",
      badge: "/icon-192x192.png",
      vibrate: [100, 50, 100],
      data: { dateOfArrival: Date.now(), primaryKey: "2" },
    }),
  );
});

self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  event.waitUntil(self.clients.openWindow("/"));
});
