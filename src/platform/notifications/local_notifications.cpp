// LocalNotifications: records, the file, due checks and showing. Relies on notification_file, the
// process helper (desktop only) and the trace.
#include "platform/notifications/local_notifications.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/file_read.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "platform/notifications/notification_file.h"
#include "platform/process/process.h"

namespace Quillmoor {

namespace {

// Borrowed, not owned: nothing here deletes it, and it stays null until SetInstance is called.
LocalNotifications* g_instance = nullptr;

void TraceNotification(std::string_view action, const ScheduledNotification& n) {
  if (!Trace::Enabled()) return;
  TraceLine("notification")
      .Add("action", action)
      .Add("id", n.id)
      .Add("channel", n.channelId)
      .Add("title", n.title)
      .Add("text", n.text)
      .Add("fire_time", IsoTime(n.fireTime))
      .Emit();
}

}  // namespace

LocalNotifications::LocalNotifications(NotificationPresentation presentation) : presentation_(presentation) {}

void LocalNotifications::SetInstance(LocalNotifications* instance) { g_instance = instance; }
LocalNotifications* LocalNotifications::Instance() { return g_instance; }

std::string LocalNotifications::Open(const std::string& filePath) {
  // Set before the read, so that on a first run, with no file yet, Save already knows where to
  // write.
  path_ = filePath;
  std::string text;
  if (!ReadFileBytes(filePath, text)) return {};
  NotificationFileContents contents;
  std::string reason;
  // On damage the lists are emptied but nextId_ keeps its value. The file on disk is not touched
  // here; the next Save replaces it.
  if (!ParseNotificationFile(text, contents, reason)) {
    channels_.clear();
    scheduled_.clear();
    return filePath + ": " + reason + "; starting without notifications";
  }
  channels_ = std::move(contents.channels);
  scheduled_ = std::move(contents.scheduled);
  nextId_ = contents.nextId;
  return {};
}

// The result points into channels_, so use it at once: a later RegisterChannel or Open may move or
// drop the element.
const NotificationChannel* LocalNotifications::FindChannel(const std::string& id) const {
  for (const NotificationChannel& c : channels_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

void LocalNotifications::RemoveAllDisplayed() {
  // notify-send cannot take a bubble back; the desktop lets it expire on its own.
  if (displayed_.empty()) return;
  for (const ScheduledNotification& n : displayed_) TraceNotification("removed", n);
  // No Save here, since the displayed list is not part of the file.
  displayed_.clear();
}

// Leaves nextId_ alone, so ids of cancelled notifications are not handed out again.
void LocalNotifications::CancelAll() {
  if (scheduled_.empty()) return;
  for (const ScheduledNotification& n : scheduled_) TraceNotification("cancelled", n);
  scheduled_.clear();
  Save();
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  // An identical registration ends here without a trace line or a file write, so repeating the
  // same channels at each start costs little.
  if (it != channels_.end() && *it == channel) return;
  if (it != channels_.end()) {
    *it = channel;
  } else {
    channels_.push_back(channel);
  }
  if (Trace::Enabled()) {
    TraceLine("notification")
        .Add("action", "channel")
        .Add("channel", channel.id)
        .Add("name", channel.name)
        .Add("description", channel.description)
        .Add("importance", static_cast<int>(channel.importance))
        .Emit();
  }
  Save();
}

int LocalNotifications::Schedule(ScheduledNotification notification) {
  if (!FindChannel(notification.channelId)) {
    if (Trace::Enabled()) {
      TraceLine("notification").Add("action", "refused").Add("channel", notification.channelId).Add("reason", "no such channel").Emit();
    }
    return 0;
  }
  // Ids start at 1 and the parser refuses a smaller next id, which keeps 0 free to mean "refused".
  // With nextId_ at 7 the notification gets 7, and the Save below records 8.
  notification.id = nextId_++;
  scheduled_.push_back(notification);
  TraceNotification("scheduled", notification);
  Save();
  if (presenter_.prepare && !prepared_) {
    // Set before the call, so a Schedule made from inside prepare does not run it again. The flag
    // is not saved, so each run prepares afresh.
    prepared_ = true;
    presenter_.prepare();
  }
  return notification.id;
}

// Works on copies in `due`. With fire times 10:00:05 and 10:00:01 and now at 10:00:05, both are
// due and the 10:00:01 one is shown first; equal times keep the order in which they were
// scheduled.
int LocalNotifications::FireDue(const LocalDateTime& now) {
  const std::int64_t nowSeconds = ToLocalSeconds(now);
  std::vector<ScheduledNotification> due;
  for (const ScheduledNotification& n : scheduled_) {
    if (ToLocalSeconds(n.fireTime) <= nowSeconds) due.push_back(n);
  }
  if (due.empty()) return 0;
  std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
    return ToLocalSeconds(a.fireTime) < ToLocalSeconds(b.fireTime);
  });
  // Due records leave the list and the file before the first is shown, so a presenter that
  // schedules again cannot disturb the loop below, and a crash while showing does not repeat them
  // at the next start.
  std::erase_if(scheduled_, [&](const ScheduledNotification& n) { return ToLocalSeconds(n.fireTime) <= nowSeconds; });
  Save();
  for (const ScheduledNotification& n : due) Show(n);
  return static_cast<int>(due.size());
}

// Records the notification as displayed first, whatever happens after: trace-only mode, a missing
// notify-send and a failed start all still count. A presenter takes precedence over the
// presentation mode.
void LocalNotifications::Show(const ScheduledNotification& notification) {
  displayed_.push_back(notification);
  TraceNotification("shown", notification);
  if (presenter_.show) {
    // The channel may be null, because a loaded file can hold a notification whose channel it does
    // not list.
    presenter_.show(notification, FindChannel(notification.channelId));
    return;
  }
  if (presentation_ != NotificationPresentation::Desktop || FindProgram("notify-send").empty()) return;
  const SpawnResult spawned = SpawnDetached(NotifySendArguments(notification, FindChannel(notification.channelId)));
  if (!spawned.ok && Trace::Enabled()) {
    TraceLine("notification").Add("action", "show_failed").Add("id", notification.id).Add("reason", spawned.error).Emit();
  }
}

void LocalNotifications::AfterFrame(double realTime) {
  // lastCheck_ starts at -1, so the first frame with something scheduled checks at once. After a
  // check at 10.0, a frame at 10.9 is skipped and one at 11.0 checks again.
  if (scheduled_.empty() || (lastCheck_ >= 0.0 && realTime - lastCheck_ < 1.0)) return;
  lastCheck_ = realTime;
  FireDue(Time::LocalNow());
}

// Writes the whole text to a temporary file and then renames it over the real one, so a failed
// write leaves the previous records intact. Without a path, the layer lives in memory only.
void LocalNotifications::Save() {
  if (path_.empty()) return;
  NotificationFileContents contents{channels_, scheduled_, nextId_};
  const std::string text = FormatNotificationFile(contents);
  const std::string temp = path_ + ".tmp";
  std::FILE* out = std::fopen(temp.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose stands first in the condition so that the file is closed even after a short write; its
  // result matters because buffered data may fail only at this point.
  if (out != nullptr) written = std::fclose(out) == 0 && written;
  if (!written) {
    saveError_ = "cannot write " + temp;
    return;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path_, ec);
  saveError_ = ec ? "cannot replace " + path_ + ": " + ec.message() : std::string();
}

std::vector<std::string> NotifySendArguments(const ScheduledNotification& notification,
                                             const NotificationChannel* channel) {
  const NotificationImportance importance = channel ? channel->importance : NotificationImportance::Default;
  // Relies on the enum's ascending values: High gives "critical", Default "normal", and Low, Min
  // and None "low". A null channel counts as Default.
  const char* urgency = importance >= NotificationImportance::High      ? "critical"
                        : importance >= NotificationImportance::Default ? "normal"
                                                                        : "low";
  std::vector<std::string> args = {"notify-send", "--app-name=Quillmoor", std::string("--urgency=") + urgency};
  if (!notification.smallIcon.empty()) args.push_back("--icon=" + notification.smallIcon);
  args.push_back("--");
  args.push_back(notification.title);
  args.push_back(notification.text);
  return args;
}

}  // namespace Quillmoor
