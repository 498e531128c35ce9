// The browser's notifications for the LocalNotifications layer: the Notification API while the page
// is open (a page that is closed shows nothing; the layer keeps what is scheduled for the next visit).
// Permission is asked only when the first notification is scheduled. Each outcome is logged to the
// console as "quillmoor: notification ...".
#pragma once

#include "platform/notifications/local_notifications.h"

namespace Quillmoor {

NotificationPresenter WebNotificationPresenter();

}  // namespace Quillmoor
