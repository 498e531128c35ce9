// NotificationManager: calls the player back with two local notifications, a daily reminder and a
// reward reminder. On start it clears the game's notifications and registers the two channels; each
// time the app goes to the background it replaces both notifications. Works by itself; nobody calls it.
// Relies on the local-notification layer (platform/notifications) and the daily reward service.
#pragma once

#include <string>

#include "engine/core/component.h"

namespace Quillmoor {

class NotificationManager : public Component {
 public:
  static constexpr int kMinRewardDelaySeconds = 30;
  static constexpr int kMaxRewardDelaySeconds = 86400;
  static constexpr const char* kIcon = "icon";

  // Designer data.
  std::string dailyNotificationTitle = "Hey. What's up !!!";
  std::string dailyNotificationText = "Come back. There are new levels !!!";
  int fireTime = 86400;  // seconds after the pause
  std::string dailyRewardNotificationTitle = "Hey. What's up !!!";
  std::string dailyRewardNotificationText = "Your reward is ready. Claim it now !!!";
  std::string dailyNotificationChanelID = "daily_notification_chanel_id";
  std::string dailyRewardNotificationChanelID = "reward_coins_notification_chanel_id";

 protected:
  void Start() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace Quillmoor
