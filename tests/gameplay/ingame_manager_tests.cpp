// IngameManager: the in-game state table with its triggers, the countdown (a 0-second limit
// included), the revive flow with at most one revive, the mended end-of-attempt faults and what
// a completed level stores.
#include <gtest/gtest.h>

#include <climits>

#include <chrono>
#include <thread>

#include "gameplay_fixture.h"
#include "platform/http/http_client.h"

namespace Quillmoor::testing {
namespace {

// Records every IngameStateChanged firing with its game time, for the test's lifetime.
class StateLog {
 public:
  StateLog() {
    token_ = IngameManager::IngameStateChanged.Subscribe([this](IngameState s) { entries.push_back({s, Time::GameTime()}); });
  }
  ~StateLog() { IngameManager::IngameStateChanged.Unsubscribe(token_); }
  struct Entry {
    IngameState state;
    double time;
  };
  std::vector<Entry> entries;
  int Count(IngameState s) const {
    int n = 0;
    for (const Entry& e : entries) n += e.state == s;
    return n;
  }

 private:
  EventToken token_;
};

class IngameManagerTest : public GameplayTest {
 protected:
  // One record for every level: three safe rings, the given time limit.
  void Start(int seconds, bool adReady = false) {
    AddServices();
    LetRewardedAdsFill(adReady);
    BuildIngame({Level(1, 100, seconds, {Block(StackType::STACK_8_PARTS, 3, 3)})});
  }
  StateLog log;
  TraceCapture trace;
};

TEST_F(IngameManagerTest, PlayStartsByItselfShortlyAfterStartUpWhenTheTutorialWasSeen) {
  Start(30);
  Frames(1);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);  // the initial value fires nothing
  EXPECT_TRUE(log.entries.empty());
  RunFor(0.2);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].state, IngameState::Ingame_Playing);
  EXPECT_NEAR(log.entries[0].time, 0.15 + kDt, kDt * 1.01);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Living);
  EXPECT_EQ(views.Count(ViewType::INGAME_VIEW), 1);
}

TEST_F(IngameManagerTest, WithoutTheTutorialSeenPlayWaitsForTheTutorialsCloseWhileThePoleTurns) {
  AddServices();
  LevelConfiguration level = Level(1, 100, 30, {Block(StackType::STACK_8_PARTS, 3, 3)});
  level.minRotateSpeed = level.maxRotateSpeed = 45.0f;
  BuildIngame({level}, 0, /*tutorialSeen=*/false);
  Frames(2);
  GameObject* pole = scene().FindObject("CenterPole");
  const glm::quat before = pole->transform().rotation();
  RunFor(2.0);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Prepare);
  EXPECT_GT(glm::degrees(glm::angle(pole->transform().rotation() * glm::inverse(before))), 80.0f);
  game().StartGame();  // the tutorial's close button
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
  game().StartGame();  // writing the state it already has fires nothing
  EXPECT_EQ(log.Count(IngameState::Ingame_Playing), 1);
}

TEST_F(IngameManagerTest, TimeRunningOutWithoutARewardedAdEndsTheAttempt) {
  Start(2);
  RunFor(0.2);
  const double started = log.entries.at(0).time;
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() != IngameState::Ingame_Playing; }, 3.0));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Died);
  EXPECT_NEAR(log.entries.back().time - started, 2.0, 2 * kDt);
  // The last gauge value is the one after the subtraction: at most a frame below 0.
  EXPECT_LE(views.lastTime, 0.0f);
  EXPECT_GT(views.lastTime, -1.5f * static_cast<float>(kDt));
  EXPECT_FLOAT_EQ(views.lastTotal, 2.0f);
  RunFor(0.5);
  EXPECT_EQ(views.Count(ViewType::ENDGAME_VIEW), 1);
  EXPECT_NEAR(views.LastTime(ViewType::ENDGAME_VIEW) - log.entries.back().time, 0.25, kDt * 1.01);
  EXPECT_EQ(views.Count(ViewType::REVIVE_VIEW), 0);
  EXPECT_EQ(trace.Sounds("playerExploded"), 1);  // the ball explodes
  EXPECT_EQ(trace.Sounds("levelFailed"), 1);
}

TEST_F(IngameManagerTest, AZeroSecondLimitEndsPlayInTheFrameItStarts) {
  Start(0);
  ASSERT_TRUE(RunUntil([&] { return !log.entries.empty(); }, 1.0));
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].state, IngameState::Ingame_Playing);
  EXPECT_EQ(log.entries[1].state, IngameState::Ingame_GameOver);
  EXPECT_EQ(log.entries[0].time, log.entries[1].time);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Died);
}

TEST_F(IngameManagerTest, ARevivePlaysOnFromTheFullLimitAndASecondDeathIsFinal) {
  Start(2, /*adReady=*/true);
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Revive; }, 3.0));
  const double revived = Time::GameTime();
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Died);
  EXPECT_FALSE(game().IsRevived());
  RunFor(1.1);
  EXPECT_NEAR(views.LastTime(ViewType::REVIVE_VIEW) - revived, 1.0, kDt * 1.01);

  game().SetContinueGame();  // the ad paid out
  EXPECT_TRUE(game().IsRevived());
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Revive);
  const double accepted = Time::GameTime();
  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0));
  EXPECT_NEAR(Time::GameTime() - accepted, 0.05, kDt * 1.01);
  EXPECT_EQ(ball().PlayerState(), PlayerState::Player_Living);
  EXPECT_NEAR(game().CurrentTime(), 2.0f, 2 * kDt);
  Frames(2);
  EXPECT_EQ(views.Count(ViewType::INGAME_VIEW), 2);

  ASSERT_TRUE(RunUntil([&] { return game().IngameState() != IngameState::Ingame_Playing; }, 3.0));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);  // the ad is still ready
  EXPECT_EQ(log.Count(IngameState::Ingame_Revive), 1);
  RunFor(0.6);
  // Music: started once, paused for the offer, resumed after it, stopped at the end.
  EXPECT_EQ(trace.MusicActions(), (std::vector<std::string>{"play", "pause", "resume", "stop"}));
}

// A windowed run's bank builds loops on a worker: nothing waits for one, the music starts with its
// fade-in once the loop is there, and the next level's loop is built while this one plays.
TEST_F(IngameManagerTest, ALoopBuiltInTheBackgroundStartsTheMusicOnceReadyAndTheNextOneIsPrefetched) {
  SoundBank bank(SoundBankBuild::kInBackground);
  AddServices();
  SetMusicLookup([&bank](MusicClipRef ref) { return bank.RequestMusic(ref.loop); });
  SetMusicPreparer([&bank](MusicClipRef ref) { return bank.PrefetchMusic(ref.loop); });
  LevelConfiguration first = Level(1, 2, 100, {Block(StackType::STACK_8_PARTS, 3, 3)});
  first.backgroundMusicClip = MusicClipRef{2};
  LevelConfiguration next = Level(2, 100, 100, {Block(StackType::STACK_8_PARTS, 3, 3)});
  next.backgroundMusicClip = MusicClipRef{3};
  BuildIngame({first, next});
  Frames(1);
  EXPECT_FALSE(bank.MusicBuilt(2));  // asked for when the level was built, and not waited for

  ASSERT_TRUE(RunUntil([&] { return game().IngameState() == IngameState::Ingame_Playing; }, 1.0));
  AudioSource& music = *Services::Sound()->musicSource.Get();
  const auto frameLater = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return music.clip() != nullptr;
  };
  ASSERT_TRUE(RunUntil(frameLater, 20.0));
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
  EXPECT_EQ(music.clip()->Name(), MusicLoopName(2));
  EXPECT_TRUE(music.isPlaying());
  EXPECT_LT(music.volume(), SoundManager::kMusicVolume);  // the fade-in has just begun
  EXPECT_EQ(trace.MusicActions(), (std::vector<std::string>{"play"}));

  ASSERT_TRUE(RunUntil([&] { return frameLater() && bank.MusicBuilt(3); }, 20.0));
}

TEST_F(IngameManagerTest, GameOverIsFinalForLateCallsAndLatePayouts) {
  Start(30, /*adReady=*/true);
  RunFor(0.3);
  ball().PlayerDied();
  game().HandlePlayerDied();
  ASSERT_EQ(game().IngameState(), IngameState::Ingame_Revive);
  game().GameOver();  // the revive offer ran out
  game().GameOver();  // and the ad orchestration reports the same
  game().SetContinueGame();  // a payout arriving after all
  game().CompletedLevel();   // and a finish reported late
  RunFor(2.0);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  EXPECT_EQ(log.Count(IngameState::Ingame_CompleteLevel), 0);
  EXPECT_EQ(log.Count(IngameState::Ingame_GameOver), 1);
  EXPECT_EQ(log.Count(IngameState::Ingame_Playing), 1);
  EXPECT_EQ(views.Count(ViewType::ENDGAME_VIEW), 1);
  EXPECT_FALSE(game().IsRevived());
  EXPECT_EQ(trace.Sounds("levelFailed"), 1);
}

TEST_F(IngameManagerTest, AcceptingTheReviveOutsideTheOfferDoesNothing) {
  Start(30, /*adReady=*/true);
  RunFor(0.3);
  game().SetContinueGame();  // while playing
  EXPECT_FALSE(game().IsRevived());
  ball().PlayerDied();
  game().HandlePlayerDied();
  game().SetContinueGame();
  game().SetContinueGame();  // a second payout of the same ad
  RunFor(0.5);
  EXPECT_EQ(log.Count(IngameState::Ingame_Playing), 2);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing);
}

TEST_F(IngameManagerTest, ADeathWithoutAReadyAdEndsWithTheEndViewAfterOneSecond) {
  Start(30);
  RunFor(0.3);
  ball().PlayerDied();
  game().HandlePlayerDied();
  const double died = Time::GameTime();
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_GameOver);
  RunFor(1.2);
  EXPECT_NEAR(views.LastTime(ViewType::ENDGAME_VIEW) - died, 1.0, kDt * 1.01);
  EXPECT_EQ(views.Count(ViewType::REVIVE_VIEW), 0);
  EXPECT_EQ(trace.Sounds("levelFailed"), 1);
}

struct CompletionCase {
  const char* name;
  bool hasSavedLevel;
  int savedLevel;
  const char* userName;
  int testingLevel;
  int expectedPlayed;
  int expectedLevel;  // -1: the key stays absent
  bool submits;
};

void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }

class CompletedLevelTest : public GameplayTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletedLevelTest, StoresProgressAndSubmitsItOnlyWithAName) {
  const CompletionCase& c = GetParam();
  TraceCapture trace;
  HttpClient http;
  LeaderboardManager::SetHttpClient(&http);
  AddServices();
  ServicesManager::Instance()->LeaderboardManager()->Configure("http://127.0.0.1:9/lb/", "write", "read");
  if (c.hasSavedLevel) prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, c.savedLevel);
  prefs.SetString(PreferenceKeys::PPK_SAVED_USER_NAME, c.userName);
  // Open-ended, as the shipped data must be: the top of the int range is reachable.
  BuildIngame({Level(1, INT_MAX, 30, {Block(StackType::STACK_8_PARTS, 2, 2)})}, c.testingLevel);
  RunFor(0.3);
  EXPECT_EQ(game().CurrentLevel(), c.expectedPlayed);
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_Playing) << "the level enters play";
  game().CompletedLevel();
  EXPECT_EQ(game().IngameState(), IngameState::Ingame_CompleteLevel);
  if (c.expectedLevel < 0) {
    EXPECT_FALSE(prefs.HasKey(PreferenceKeys::PPK_SAVED_LEVEL));
  } else {
    EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SAVED_LEVEL, -1), c.expectedLevel);
  }
  EXPECT_EQ(http.PendingCount(), c.submits ? 1u : 0u);
  EXPECT_TRUE(scene().FindObject("Confetti")->activeSelf());
  RunFor(1.1);
  EXPECT_EQ(views.Count(ViewType::ENDGAME_VIEW), 1);
  EXPECT_EQ(trace.Sounds("levelCompleted"), 1);
  EXPECT_EQ(trace.MusicActions().back(), "stop");
  LeaderboardManager::SetHttpClient(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletedLevelTest,
    ::testing::Values(CompletionCase{"NameSet", true, 7, "ann", 0, 7, 8, true},
                      CompletionCase{"NoName", true, 7, "", 0, 7, 8, false},
                      CompletionCase{"TestingLevel", false, 0, "ann", 3, 3, -1, false},
                      // Straight from the command line, before the Home scene made the key.
                      CompletionCase{"FirstLevelWithoutKey", false, 0, "", 0, 1, 2, false},
                      // Stored values out of range are played as the nearest level there is.
                      CompletionCase{"SavedZero", true, 0, "", 0, 1, 2, false},
                      CompletionCase{"SavedNegative", true, -5, "ann", 0, 1, 2, true},
                      CompletionCase{"SavedBelowTheTop", true, INT_MAX - 2, "", 0, INT_MAX - 2, INT_MAX - 1, false},
                      CompletionCase{"SavedAtTheTop", true, INT_MAX, "ann", 0, INT_MAX - 1, INT_MAX - 1, true}),
    [](const ::testing::TestParamInfo<CompletionCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Quillmoor::testing
