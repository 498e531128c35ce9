// WebNotificationPresenter: Notification.requestPermission at the first schedule, new Notification
// for each due one; where the constructor is refused (Chrome on Android wants a service worker) the
// page's service worker shows it, if the host registered one.
#include "platform/web/web_notifications.h"

#include <emscripten/emscripten.h>

namespace Quillmoor {
namespace {

// clang-format off
EM_JS(void, qm_notification_prepare, (), {
  if (!window.Notification) { console.log("quillmoor: notification permission not asked: no Notification API"); return; }
  if (Notification.permission !== "default") return;
  Promise.resolve(Notification.requestPermission())
    .then((p) => console.log("quillmoor: notification permission " + p), () => {});
});

EM_JS(void, qm_notification_show, (int id, const char* titlePtr, const char* textPtr), {
  const title = UTF8ToString(titlePtr), body = UTF8ToString(textPtr);
  const report = (how) => console.log("quillmoor: notification " + id + " " + how);
  if (!window.Notification) { report("not shown: no Notification API"); return; }
  if (Notification.permission !== "granted") { report("not shown: permission " + Notification.permission); return; }
  const options = { body: body, tag: "quillmoor-" + id };
  try {
    new Notification(title, options);
    report("shown");
  } catch (e) {
    if (navigator.serviceWorker && navigator.serviceWorker.controller) {
      navigator.serviceWorker.ready.then((r) => r.showNotification(title, options))
        .then(() => report("shown by the service worker"), (err) => report("not shown: " + err.name));
    } else {
      report("not shown: " + e.name);
    }
  }
});
// clang-format on

}  // namespace

NotificationPresenter WebNotificationPresenter() {
  NotificationPresenter p;
  p.prepare = [] { qm_notification_prepare(); };
  p.show = [](const ScheduledNotification& n, const NotificationChannel*) {
    qm_notification_show(n.id, n.title.c_str(), n.text.c_str());
  };
  return p;
}

}  // namespace Quillmoor
