// Notification file format: "quillmoor-notifications 1", then "next <id>", "channel ..." and
// "notification ..." lines. Fire times are written as YYYY-MM-DDTHH:MM:SS local time.
#include "platform/notifications/notification_file.h"

#include <cstdio>
#include <cstdlib>

namespace Quillmoor {

namespace {

// Compared as a whole line, so a file with another number after the name is refused too.
constexpr const char* kHeader = "quillmoor-notifications 1";

// The result holds no raw tab or line break, which is what lets the parser split on them. The
// backslash is doubled so that a typed backslash followed by "t" does not come back as a tab.
std::string Escape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Strict inverse of Escape: an unknown escape or a lone backslash at the end gives false, and
// `out` then holds only the part decoded so far.
bool Unescape(const std::string& s, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  return true;
}

// Returns one field more than there are tabs and keeps empty ones, so "a", two tabs and "b" give
// three fields. Even an empty line yields one, so f[0] can be read without a check.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) return fields;
    from = tab + 1;
  }
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty() || s.size() > 10) return false;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The whole field must be a number: for "12x" strtol stops at the x, and `out` keeps its old
  // value.
  if (end != s.c_str() + s.size()) return false;
  out = static_cast<int>(v);
  return true;
}

std::string Flag(bool b) { return b ? "1" : "0"; }

}  // namespace

// Zero-padded, so January 5th 2026 at 9:03:07 becomes 2026-01-05T09:03:07.
std::string IsoTime(const LocalDateTime& t) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return buffer;
}

std::string FormatNotificationFile(const NotificationFileContents& contents) {
  std::string out = std::string(kHeader) + "\nnext\t" + std::to_string(contents.nextId) + "\n";
  for (const NotificationChannel& c : contents.channels) {
    out += "channel\t" + Escape(c.id) + "\t" + Escape(c.name) + "\t" + Escape(c.description) + "\t" +
           std::to_string(static_cast<int>(c.importance)) + "\t" + Escape(c.group) + "\t" + Flag(c.canBypassDnd) +
           "\t" + Flag(c.canShowBadge) + "\t" + Flag(c.enableLights) + "\t" + Flag(c.enableVibration) + "\t" +
           std::to_string(static_cast<int>(c.lockScreenVisibility)) + "\n";
  }
  for (const ScheduledNotification& n : contents.scheduled) {
    out += "notification\t" + std::to_string(n.id) + "\t" + Escape(n.channelId) + "\t" + IsoTime(n.fireTime) + "\t" +
           Escape(n.title) + "\t" + Escape(n.text) + "\t" + Escape(n.smallIcon) + "\t" + Escape(n.largeIcon) + "\n";
  }
  return out;
}

// Collects everything in `result` and moves it to `out` only at the end, so a failure on a late
// line leaves the caller's contents as they were.
bool ParseNotificationFile(const std::string& text, NotificationFileContents& out, std::string& reason) {
  NotificationFileContents result;
  std::size_t from = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    reason = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // A last line without a line break is still read; `from` then lands past the end and stops the
    // loop.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    from = end + 1;
    ++lineNumber;
    if (lineNumber == 1) {
      if (line != kHeader) return fail("not a notification file");
      continue;
    }
    // Blank lines are skipped but already counted, so the number in a reason matches the line in
    // the file.
    if (line.empty()) continue;
    const std::vector<std::string> f = SplitTabs(line);
    if (f[0] == "next") {
      if (f.size() != 2 || !ParseInt(f[1], result.nextId) || result.nextId < 1) return fail("bad next id");
    } else if (f[0] == "channel") {
      NotificationChannel c;
      int importance = 0, visibility = 0;
      // The field count is tested first, which keeps the later indices within bounds, and both
      // ranges are tested before the casts to the enums below.
      if (f.size() != 11 || !Unescape(f[1], c.id) || !Unescape(f[2], c.name) || !Unescape(f[3], c.description) ||
          !ParseInt(f[4], importance) || importance < 0 || importance > 4 || !Unescape(f[5], c.group) ||
          !ParseInt(f[10], visibility) || visibility < -1 || visibility > 1) {
        return fail("bad channel");
      }
      c.importance = static_cast<NotificationImportance>(importance);
      // Flags are lenient: a value other than "1" reads as false instead of failing the line.
      c.canBypassDnd = f[6] == "1";
      c.canShowBadge = f[7] == "1";
      c.enableLights = f[8] == "1";
      c.enableVibration = f[9] == "1";
      c.lockScreenVisibility = static_cast<LockScreenVisibility>(visibility);
      result.channels.push_back(std::move(c));
    } else if (f[0] == "notification") {
      ScheduledNotification n;
      // The channel id is only decoded, not looked up among the channels read so far.
      if (f.size() != 8 || !ParseInt(f[1], n.id) || !Unescape(f[2], n.channelId) || !ParseIsoLocal(f[3], n.fireTime) ||
          !Unescape(f[4], n.title) || !Unescape(f[5], n.text) || !Unescape(f[6], n.smallIcon) ||
          !Unescape(f[7], n.largeIcon)) {
        return fail("bad notification");
      }
      result.scheduled.push_back(std::move(n));
    } else {
      return fail("unknown record \"" + f[0] + "\"");
    }
  }
  if (lineNumber == 0) return fail("empty file");
  out = std::move(result);
  return true;
}

}  // namespace Quillmoor
