// The small text file that keeps the notification layer's channels and pending notifications between
// runs: a header line, then one tab-separated line per record with tabs, newlines and backslashes
// escaped. Reading never throws; a damaged file comes back as a reason.
#pragma once

#include <string>
#include <vector>

#include "platform/notifications/notification_types.h"

namespace Quillmoor {

struct NotificationFileContents {
  std::vector<NotificationChannel> channels;
  std::vector<ScheduledNotification> scheduled;
  int nextId = 1;
};

// A fire time as the file and the trace write it: 2026-12-31T06:28:43.
std::string IsoTime(const LocalDateTime& t);
std::string FormatNotificationFile(const NotificationFileContents& contents);
// False with a reason naming the line when the text is not such a file.
bool ParseNotificationFile(const std::string& text, NotificationFileContents& out, std::string& reason);

}  // namespace Quillmoor
