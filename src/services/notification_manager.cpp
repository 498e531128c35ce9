// NotificationManager: channel registration and the two notifications scheduled on pause. Relies on
// LocalNotifications, the local clock and DailyRewardManager through the service holder.
#include "services/notification_manager.h"

#include <algorithm>

#include "engine/core/time.h"
#include "platform/notifications/local_notifications.h"
#include "progression/daily_reward_manager.h"
#include "services/services_manager.h"

namespace Quillmoor {

namespace {

// Schedules two local notifications each time the app is paused, after wiping whatever was
// displayed or pending. Start registers the two channels under the same ids that
// OnApplicationPause later schedules on, so the ids must not change in between. The daily reminder
// uses a fixed delay, while the reward reminder asks DailyRewardManager for the time left and
// limits it. Without a notification layer both methods do nothing.
NotificationChannel Channel(const std::string& id, const char* name) {
  NotificationChannel c;
  c.id = id;
  c.name = name;
  c.description = "Generic Notifications";
  c.importance = NotificationImportance::Default;
  // Every other option stays off: no group, no do-not-disturb bypass, badge, light or vibration;
  // private on the lock screen.
  return c;
}

ScheduledNotification Notification(const std::string& channel, const std::string& title, const std::string& text,
                                   int afterSeconds) {
  ScheduledNotification n;
  n.channelId = channel;
  n.title = title;
  n.text = text;
  n.smallIcon = NotificationManager::kIcon;
  n.largeIcon = NotificationManager::kIcon;
  // The delay is added to the local time at the moment of the call, so a notification must be
  // built when it is scheduled and not kept for later.
  n.fireTime = FromLocalSeconds(ToLocalSeconds(Time::LocalNow()) + afterSeconds);
  return n;
}

}  // namespace

void NotificationManager::Start() {
  LocalNotifications* notifications = LocalNotifications::Instance();
  if (!notifications) return;
  notifications->RemoveAllDisplayed();
  notifications->CancelAll();
  notifications->RegisterChannel(Channel(dailyNotificationChanelID, "Daily Notification Channel"));
  notifications->RegisterChannel(Channel(dailyRewardNotificationChanelID, "Rewar Coins Notification Channel"));
}

void NotificationManager::OnApplicationPause(bool paused) {
  LocalNotifications* notifications = LocalNotifications::Instance();
  // Coming back from a pause changes nothing here; the notifications are replaced at the next
  // pause or cleared by Start.
  if (!paused || !notifications) return;
  notifications->RemoveAllDisplayed();
  // Cancelling before scheduling keeps repeated pauses from piling up reminders.
  notifications->CancelAll();
  notifications->Schedule(Notification(dailyNotificationChanelID, dailyNotificationTitle, dailyNotificationText, fireTime));

  ServicesManager* services = ServicesManager::Instance();
  Quillmoor::DailyRewardManager* reward = services ? services->DailyRewardManager() : nullptr;
  int remaining = reward ? reward->TimeRemainsTillNextReward() : 0;
  // Keeps the delay between 30 and 86400 seconds: 0, from a reward already due or a missing
  // service, becomes 30, 3600 stays, and 90000 becomes 86400.
  remaining = std::max(std::min(remaining, kMaxRewardDelaySeconds), kMinRewardDelaySeconds);
  notifications->Schedule(Notification(dailyRewardNotificationChanelID, dailyRewardNotificationTitle,
                                       dailyRewardNotificationText, remaining));
}

}  // namespace Quillmoor
