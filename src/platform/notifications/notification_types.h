// The records of the local-notification layer: a channel (how notifications of one kind appear) and
// one scheduled notification. Plain data; relies on the engine's LocalDateTime for fire times.
#pragma once

#include <string>

#include "engine/core/time.h"

namespace Quillmoor {

enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  std::string group;  // empty: no channel group
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
  bool operator==(const NotificationChannel&) const = default;
};

// A one-shot notification: it fires once at fireTime (local clock) and is then displayed.
struct ScheduledNotification {
  int id = 0;  // given by the layer when scheduled
  std::string channelId;
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  LocalDateTime fireTime;
  bool operator==(const ScheduledNotification&) const = default;
};

}  // namespace Quillmoor
