// LocalNotifications: our stand-in for a phone's local-notification service. It keeps channels and
// one-shot scheduled notifications in a small file in the data directory, and while the game runs
// (also in the background) shows the ones that fall due: on the desktop with notify-send started from
// an argument list, otherwise only as trace lines. Every change is traced as a "notification" event.
// Relies on the engine (EngineSystem, the local clock, the trace) and the process helper.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine_system.h"
#include "platform/notifications/notification_types.h"

namespace Quillmoor {

enum class NotificationPresentation {
  TraceOnly,  // headless runs and tests: never start a program
  Desktop,    // notify-send when it is on PATH, else the trace only
};

// The platform's own way of showing notifications (the browser's Notification API). When set, `show`
// takes each due notification in place of notify-send, and `prepare` runs once, at the first
// successful Schedule (a browser asks the player's permission only when there is something to show).
struct NotificationPresenter {
  std::function<void()> prepare;
  std::function<void(const ScheduledNotification& notification, const NotificationChannel* channel)> show;
};

class LocalNotifications : public EngineSystem {
 public:
  explicit LocalNotifications(NotificationPresentation presentation = NotificationPresentation::TraceOnly);

  // Loads the records kept at filePath and saves there from now on. A missing file is a first run;
  // a damaged one is set aside as empty and the reason returned (empty on success).
  std::string Open(const std::string& filePath);

  void SetPresenter(NotificationPresenter presenter) { presenter_ = std::move(presenter); }
  void RemoveAllDisplayed();
  void CancelAll();
  // Adds the channel, or replaces the one with the same id.
  void RegisterChannel(const NotificationChannel& channel);
  // Schedules a one-shot notification and returns its id; 0 (nothing scheduled) when its channel is
  // not registered, as a phone would refuse it.
  int Schedule(ScheduledNotification notification);
  // Shows every scheduled notification whose fire time is not after `now`, oldest first; returns how many.
  int FireDue(const LocalDateTime& now);

  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  const std::vector<ScheduledNotification>& Scheduled() const { return scheduled_; }
  const std::vector<ScheduledNotification>& Displayed() const { return displayed_; }
  const NotificationChannel* FindChannel(const std::string& id) const;
  // Empty after a good save; the reason of the last failed one otherwise.
  const std::string& LastSaveError() const { return saveError_; }

  // Looks for due notifications about once a second of real time, paused or not.
  void AfterFrame(double realTime) override;

  // The layer the app installed for game code (null: the game schedules nothing).
  static void SetInstance(LocalNotifications* instance);
  static LocalNotifications* Instance();

 private:
  void Save();
  void Show(const ScheduledNotification& notification);

  NotificationPresentation presentation_;
  NotificationPresenter presenter_;
  bool prepared_ = false;
  std::string path_;
  std::string saveError_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::vector<ScheduledNotification> displayed_;
  int nextId_ = 1;
  double lastCheck_ = -1.0;
};

// The notify-send command line for a notification: options first, then "--" so that a title or text
// starting with "-" is never read as an option.
std::vector<std::string> NotifySendArguments(const ScheduledNotification& notification,
                                             const NotificationChannel* channel);

}  // namespace Quillmoor
