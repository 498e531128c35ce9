// Local notifications: the manager's channels and the two notifications scheduled on each pause,
// and the layer beneath (its file, due notifications, the desktop command line).
#include <fstream>

#include "platform/notifications/notification_file.h"
#include "progression/daily_reward_manager.h"
#include "progression/preference_keys.h"
#include "progression/reward_date_time.h"
#include "service_test_fixture.h"

namespace Quillmoor::testing {
namespace {

// Checks when notifications are scheduled, shown, stored and handed to a platform. The
// NotificationTest cases that pause the game first call AddHolder, whose one frame starts the
// services; SetPaused(true) then does the scheduling, and the results are read from the fixture's
// shared layer and from the trace. The remaining cases work on layers of their own, or on the
// argument list for the desktop command alone. Fire times are compared as differences from the
// local clock, so the clock has to be set before the pause that is being measured.
std::int64_t SecondsFrom(const LocalDateTime& from, const LocalDateTime& to) { return ToLocalSeconds(to) - ToLocalSeconds(from); }

using NotificationTest = ServicesTest;

// Stops at the first match, which is enough because a pause leaves one notification per channel.
// The result points into the layer's own list, so read it before another pause changes that list;
// it is null when the channel has nothing pending.
const ScheduledNotification* OnChannel(const LocalNotifications& n, const std::string& channel) {
  for (const auto& s : n.Scheduled()) {
    if (s.channelId == channel) return &s;
  }
  return nullptr;
}

TEST_F(NotificationTest, StartClearsTheGamesNotificationsAndRegistersTheTwoChannels) {
  NotificationChannel old;
  old.id = "old";
  notifications.RegisterChannel(old);
  // The leading 0 is the id field: Schedule gives out the id itself and returns it. This record is
  // fired at exactly its own fire time, while the next one stays pending, so the start has both
  // kinds of leftover to clear.
  notifications.Schedule({0, "old", "left over", "from last run", "icon", "icon", {2024, 1, 1, 0, 0, 0}});
  notifications.FireDue({2024, 1, 1, 0, 0, 0});
  // 2030 lies far after the fixture's clock of 7 March 2024, so the frame run by AddHolder cannot
  // empty the list merely by firing this one.
  notifications.Schedule({0, "old", "still pending", "", "icon", "icon", {2030, 1, 1, 0, 0, 0}});
  AddHolder();
  EXPECT_TRUE(notifications.Scheduled().empty());
  EXPECT_TRUE(notifications.Displayed().empty());

  // Ids and names are compared letter for letter, and the tests below look notifications up by the
  // same two ids, so a rename has to be made in all of them.
  const NotificationChannel* daily = notifications.FindChannel("daily_notification_chanel_id");
  const NotificationChannel* reward = notifications.FindChannel("reward_coins_notification_chanel_id");
  ASSERT_TRUE(daily && reward);
  EXPECT_EQ(daily->name, "Daily Notification Channel");
  EXPECT_EQ(reward->name, "Rewar Coins Notification Channel");
  for (const NotificationChannel* c : {daily, reward}) {
    EXPECT_EQ(c->description, "Generic Notifications");
    EXPECT_EQ(c->importance, NotificationImportance::Default);
    EXPECT_TRUE(c->group.empty());
    EXPECT_FALSE(c->canBypassDnd || c->canShowBadge || c->enableLights || c->enableVibration);
    EXPECT_EQ(c->lockScreenVisibility, LockScreenVisibility::Private);
  }
}

// The reward reminder waits for the daily reward, but never less than 30 s; the daily one a day.
TEST_F(NotificationTest, PauseSchedulesBothWithTheRewardsWaitClamped) {
  AddHolder();
  struct Case {
    const char* label;
    std::int64_t secondsSinceClaim;  // -1: never claimed
    std::int64_t expectedRewardDelay;
  };
  const LocalDateTime now{2024, 3, 7, 9, 5, 12};
  // The wait is a day minus the time since the claim, raised to 30 s at least: 86390 s elapsed
  // leaves 10 and becomes 30, while 68400 s elapsed leaves 18000, which stays as it is.
  for (const Case c : {Case{"claimable now", -1, 30}, Case{"10 s left", 86400 - 10, 30},
                       Case{"5 hours left", 86400 - 5 * 3600, 5 * 3600}}) {
    SCOPED_TRACE(c.label);
    if (c.secondsSinceClaim < 0) {
      // Never claimed means that the key is absent, not that it holds some old date.
      prefs.DeleteKey(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD);
    } else {
      // For the last case this stores a claim 19 hours before now, 14:05:12 on 6 March, in the
      // text form the reward code uses.
      prefs.SetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD,
                      FormatRewardDateTime(FromLocalSeconds(ToLocalSeconds(now) - c.secondsSinceClaim)));
    }
    Time::SetLocalClock(now);
    engine.SetPaused(true);
    // The three cases share one holder and one layer, so from the second case on the count stays
    // at two only if the pause drops the pair left by the case before.
    ASSERT_EQ(notifications.Scheduled().size(), 2u);
    const ScheduledNotification* daily = OnChannel(notifications, "daily_notification_chanel_id");
    const ScheduledNotification* reward = OnChannel(notifications, "reward_coins_notification_chanel_id");
    ASSERT_TRUE(daily && reward);
    EXPECT_EQ(SecondsFrom(now, daily->fireTime), 86400);
    EXPECT_EQ(SecondsFrom(now, reward->fireTime), c.expectedRewardDelay);
    EXPECT_EQ(daily->title, "Hey. What's up !!!");
    EXPECT_EQ(daily->text, "Come back. There are new levels !!!");
    EXPECT_EQ(reward->title, "Hey. What's up !!!");
    EXPECT_EQ(reward->text, "Your reward is ready. Claim it now !!!");
    EXPECT_EQ(daily->smallIcon, "icon");
    EXPECT_EQ(reward->largeIcon, "icon");
    // Resumes so that the next case's SetPaused(true) is again a change from running to paused.
    engine.SetPaused(false);
  }
}

TEST_F(NotificationTest, ASecondPauseReplacesBothFromItsOwnTime) {
  AddHolder();
  const LocalDateTime first{2024, 3, 7, 9, 5, 12};
  Time::SetLocalClock(first);
  engine.SetPaused(true);
  engine.SetPaused(false);  // resuming changes nothing
  EXPECT_EQ(notifications.Scheduled().size(), 2u);
  Time::AdvanceLocalClock(2 * 3600);
  const LocalDateTime second = Time::LocalNow();
  engine.SetPaused(true);
  ASSERT_EQ(notifications.Scheduled().size(), 2u);
  EXPECT_EQ(SecondsFrom(second, OnChannel(notifications, "daily_notification_chanel_id")->fireTime), 86400);
  // No claim is stored in this test, so the reward is ready at once and gets the minimum wait.
  EXPECT_EQ(SecondsFrom(second, OnChannel(notifications, "reward_coins_notification_chanel_id")->fireTime), 30);

  const auto events = Events("notification");
  int scheduled = 0, cancelled = 0;
  for (const auto& e : events) {
    // Each comparison adds 0 or 1; an event without an action reads as an empty text and counts
    // for neither.
    scheduled += e.value("action", "") == "scheduled";
    cancelled += e.value("action", "") == "cancelled";
  }
  // Two pauses schedule two each. Only the second finds a pair to cancel, since nothing was
  // pending at the start or at the first pause.
  EXPECT_EQ(scheduled, 4);
  EXPECT_EQ(cancelled, 2);
  // The second pause is at 11:05:12, and 30 s more gives 11:05:42. Being the last event, it also
  // fixes the order: the reward reminder is scheduled after the daily one.
  EXPECT_EQ(events.back().value("fire_time", ""), "2024-03-07T11:05:42");
  EXPECT_EQ(events.back().value("channel", ""), "reward_coins_notification_chanel_id");
}

// While the game sits in the background its frames stand still, but due notifications still show.
TEST_F(NotificationTest, ADueNotificationIsShownWhileTheGameIsPaused) {
  AddHolder();
  engine.SetPaused(true);
  Frames(60);  // 1 s of real time: nothing is due yet
  EXPECT_TRUE(notifications.Displayed().empty());
  // 1860 more frames make 32 s in all: past the reminder's 30 s, far short of the daily one's
  // 86400, so one is shown and one still waits.
  Frames(31 * 60);
  ASSERT_EQ(notifications.Displayed().size(), 1u);
  EXPECT_EQ(notifications.Displayed()[0].channelId, "reward_coins_notification_chanel_id");
  EXPECT_EQ(notifications.Scheduled().size(), 1u);
  bool shown = false;
  for (const auto& e : Events("notification")) shown = shown || e.value("action", "") == "shown";
  EXPECT_TRUE(shown);
}

TEST_F(NotificationTest, RecordsSurviveInTheFileAndADamagedFileStartsEmpty) {
  const std::string path = dir.File("notifications.txt");
  {
    // The inner scope ends this layer before the file is opened again, so what the second layer
    // holds can only have come from the file.
    LocalNotifications layer;
    // A file that does not exist yet opens without an error, unlike the existing but empty one
    // tried further down.
    EXPECT_EQ(layer.Open(path), "");
    NotificationChannel channel;
    // Records are lines with fields parted by tabs, so a tab, a line break or a backslash inside a
    // field has to be escaped to come back unchanged.
    channel.id = "c\t1";
    channel.name = "Name\nwith newline \\ and tab\t";
    layer.RegisterChannel(channel);
    EXPECT_EQ(layer.Schedule({0, "c\t1", "-t", "text", "icon", "icon", {2024, 12, 31, 23, 59, 59}}), 1);
    EXPECT_EQ(layer.Schedule({0, "missing", "t", "x", "", "", {2024, 1, 1, 0, 0, 0}}), 0) << "unknown channel";
    EXPECT_EQ(layer.LastSaveError(), "");
  }
  LocalNotifications reopened;
  EXPECT_EQ(reopened.Open(path), "");
  ASSERT_EQ(reopened.Channels().size(), 1u);
  EXPECT_EQ(reopened.Channels()[0].name, "Name\nwith newline \\ and tab\t");
  ASSERT_EQ(reopened.Scheduled().size(), 1u);
  EXPECT_EQ(reopened.Scheduled()[0].title, "-t");
  EXPECT_EQ(reopened.Scheduled()[0].fireTime, (LocalDateTime{2024, 12, 31, 23, 59, 59}));
  // The refused notification used up no id, and numbering carries on after reopening: 1 is in the
  // file, so the next is 2.
  EXPECT_EQ(reopened.Schedule({0, "c\t1", "t", "x", "", "", {2025, 1, 1, 0, 0, 0}}), 2) << "ids go on";

  // In turn: an empty file, a wrong first line, a notification record cut short, and a channel
  // whose id holds a backslash followed by q.
  for (const char* damaged : {"", "not a notification file\n", "quillmoor-notifications 1\nnotification\t1\tc\n",
                              "quillmoor-notifications 1\nchannel\tbad\\q\tn\td\t3\t\t0\t0\t0\t0\t0\n"}) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Open reads it.
    std::ofstream(path, std::ios::trunc) << damaged;
    LocalNotifications layer;
    EXPECT_NE(layer.Open(path), "") << damaged;
    EXPECT_TRUE(layer.Scheduled().empty());
    EXPECT_TRUE(layer.Channels().empty());
  }
}

// The browser's layer: permission is asked once, and only when something was really scheduled; due
// notifications go to the platform with their channel, in place of the desktop command.
TEST(NotificationPresenterTest, PreparesAtTheFirstScheduleAndShowsDueOnes) {
  LocalNotifications layer(NotificationPresentation::Desktop);
  int prepared = 0;
  std::vector<std::pair<std::string, std::string>> shown;  // title, channel name
  // The first callback prepares, the second shows. The channel comes as a pointer, so null is
  // turned into an empty name instead of being followed.
  layer.SetPresenter({[&] { ++prepared; }, [&](const ScheduledNotification& n, const NotificationChannel* c) {
                        shown.emplace_back(n.title, c ? c->name : "");
                      }});
  EXPECT_EQ(layer.Schedule({0, "nowhere", "refused", "", "", "", {2024, 1, 1, 9, 0, 0}}), 0);
  EXPECT_EQ(prepared, 0) << "a refused notification asks for nothing";
  NotificationChannel channel;
  channel.id = "daily";
  channel.name = "Daily";
  layer.RegisterChannel(channel);
  layer.Schedule({0, "daily", "first", "", "", "", {2024, 1, 1, 9, 0, 0}});
  layer.Schedule({0, "daily", "second", "", "", "", {2024, 1, 1, 8, 0, 0}});
  layer.Schedule({0, "daily", "later", "", "", "", {2024, 1, 2, 9, 0, 0}});
  EXPECT_EQ(prepared, 1);
  // At 12:00 the 08:00 and 09:00 notifications are due and the next day's is not. They are shown
  // by fire time, not in the order they were scheduled, so "second" comes first.
  EXPECT_EQ(layer.FireDue({2024, 1, 1, 12, 0, 0}), 2);
  const std::vector<std::pair<std::string, std::string>> expected = {{"second", "Daily"}, {"first", "Daily"}};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(layer.Displayed().size(), 2u);
}

TEST(NotifySendTest, TitleAndTextComeAfterTheEndOfOptions) {
  NotificationChannel channel;
  channel.importance = NotificationImportance::Default;
  const std::vector<std::string> args =
      NotifySendArguments({1, "c", "--help; rm -rf ~", "$(boom)", "icon", "icon", {}}, &channel);
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[0], "notify-send");
  // A bare -- ends the options, so a title that itself begins with dashes is read as text. That
  // works only while title and text are the last two arguments.
  EXPECT_EQ(args[args.size() - 3], "--");
  EXPECT_EQ(args[args.size() - 2], "--help; rm -rf ~");
  // The text stays one unchanged list element, with no quoting or expansion applied to it.
  EXPECT_EQ(args.back(), "$(boom)");
  EXPECT_NE(std::find(args.begin(), args.end(), "--urgency=normal"), args.end());
}

}  // namespace
}  // namespace Quillmoor::testing
