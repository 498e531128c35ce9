// The Home scene and view: the saved level created at first launch, the level and coin texts, the
// settings slide in three pairs (and out of sight at rest), the sound and music switches with the
// click played first, the reward badge, the menu buttons' targets, and the decorative ball.
#include "builders/home_scene.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/rect_transform.h"
#include "platform/device/device_feedback.h"
#include "progression/character_container.h"
#include "progression/coin_manager.h"
#include "progression/preference_keys.h"
#include "progression/reward_date_time.h"
#include "services/services_manager.h"
#include "services/sound_manager.h"
#include "services/vibration.h"
#include "ui/home_manager.h"
#include "ui/home_view_controller.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

class HomeTest : public ViewsTest {
 protected:
  HomeViewController& home() { return *views().HomeViewController(); }
  float X(RectTransform* r) { return r->anchoredPosition().x; }
};

TEST_F(HomeTest, FirstLaunchCreatesLevelOneAndTheTextsFollowTheStore) {
  ASSERT_FALSE(prefs.HasKey(PreferenceKeys::PPK_SAVED_LEVEL));
  Open("Home");
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SAVED_LEVEL, -1), 1);
  EXPECT_EQ(TextIn(&home(), "LevelText"), "LEVEL: 1");
  EXPECT_EQ(views().ActiveViewType(), ViewType::HOME_VIEW);
  EXPECT_EQ(Time::TargetFrameRate(), 60);
  // The balance is read every frame, so a count-up shows as it runs.
  ServicesManager::Instance()->CoinManager()->AddTotalCoins(40, 0.0f);
  RunFor(0.1);
  const int midway = std::stoi(TextIn(&home(), "Amount"));
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 40);
  RunFor(0.5);
  EXPECT_EQ(TextIn(&home(), "Amount"), "40");
}

TEST_F(HomeTest, ASavedLevelIsKeptAndShownInCapitals) {
  prefs.SetInt(PreferenceKeys::PPK_SAVED_LEVEL, 12);
  Open("Home");
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SAVED_LEVEL, -1), 12);
  EXPECT_EQ(TextIn(&home(), "LevelText"), "LEVEL: 12");
}

TEST_F(HomeTest, EntranceSlidesAndGrowsFromTheHiddenStart) {
  Open("Home");
  EXPECT_GT(home().topPanelTrans->anchoredPosition().y, 150.0f);
  EXPECT_LT(home().bottomPanelTrans->anchoredPosition().y, -400.0f);
  EXPECT_LT(home().playButtonTrans->localScale().x, 0.3f);
  RunFor(1.1);
  // The last step lands within a hair of the end (its elapsed time falls a rounding short).
  EXPECT_NEAR(home().topPanelTrans->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(home().bottomPanelTrans->anchoredPosition().y, 0.0f, 1e-3f);
  EXPECT_NEAR(home().gameNameTrans->localScale().x, 1.0f, 1e-6f);
  EXPECT_NEAR(home().playButtonTrans->localScale().y, 1.0f, 1e-6f);
}

TEST_F(HomeTest, SideButtonsRestOutOfSightAndComeInAndLeaveInPairs) {
  Open("Home");
  RunFor(1.0);
  HomeViewController& v = home();
  RectTransform* left[3] = {v.shareButtonTrans, v.soundButtonsTrans, v.musicButtonsTrans};
  RectTransform* right[3] = {v.leaderboardButtonTrans, v.rateAppButtonTrans, v.removeAdsButtonTrans};
  for (int i = 0; i < 3; ++i) {
    // Against the screen's edges and no wider than their hidden offset: really off screen.
    EXPECT_LE(left[i]->ScreenBounds().max.x, 0.5f);
    EXPECT_GE(right[i]->ScreenBounds().min.x, 1079.5f);
    EXPECT_LE(left[i]->rect().size().x, 200.0f);
  }
  EXPECT_FALSE(Shown("ShareButton"));
  ASSERT_TRUE(Click("SettingButton"));
  EXPECT_EQ(v.settingButtonTurn, -1);
  // Frames after the click at which each pair starts to move.
  int started[3] = {-1, -1, -1};
  int vibrationStarted = -1;
  for (int frame = 0; frame < 40; ++frame) {
    if (vibrationStarted < 0 && X(v.vibrationButtonsTrans) > -200.0f) vibrationStarted = frame;
    for (int i = 0; i < 3; ++i) {
      if (started[i] < 0 && X(left[i]) > -200.0f) {
        started[i] = frame;
        EXPECT_LT(X(right[i]), 200.0f) << "pair " << i << " moves together";
      }
    }
    Frames(1);
  }
  EXPECT_EQ(started[0], 0);
  EXPECT_EQ(started[1], 5);  // 0.08 s is five frames at 60 per second
  EXPECT_EQ(started[2], 10);
  // The vibration switch is the fourth step, on the left alone.
  EXPECT_EQ(vibrationStarted, 15);
  Frames(6);
  EXPECT_EQ(X(v.vibrationButtonsTrans), 0.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(X(left[i]), 0.0f);
    EXPECT_EQ(X(right[i]), 0.0f);
  }
  ASSERT_TRUE(Click("SettingButton"));
  EXPECT_EQ(v.settingButtonTurn, 1);
  Frames(6);
  EXPECT_LT(X(left[0]), -100.0f);
  EXPECT_LT(X(left[1]), 0.0f);
  EXPECT_EQ(X(left[2]), 0.0f);
  RunFor(0.8);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(X(left[i]), -200.0f);
    EXPECT_EQ(X(right[i]), 200.0f);
  }
}

TEST_F(HomeTest, SoundAndMusicSwitchAfterTheClickAndShowTheirFaces) {
  StartTrace();
  Open("Home");
  RunFor(1.0);
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  ASSERT_TRUE(Click("SoundButton"));
  const std::vector<std::string> sounds = TraceLines("sound");
  ASSERT_GE(sounds.size(), 2u);
  // The click of the sound button played before the switch muted the effects.
  EXPECT_NE(sounds.back().find("\"clip\":\"button\""), std::string::npos);
  EXPECT_NE(sounds.back().find("\"muted\":false"), std::string::npos);
  EXPECT_TRUE(ServicesManager::Instance()->SoundManager()->IsSoundOff());
  EXPECT_TRUE(Shown("SoundOffButton"));
  EXPECT_FALSE(Shown("SoundOnButton"));
  EXPECT_TRUE(Shown("MusicOnButton"));

  ASSERT_TRUE(Click("MusicButton"));
  EXPECT_TRUE(ServicesManager::Instance()->SoundManager()->IsMusicOff());
  EXPECT_TRUE(Shown("MusicOffButton"));
  EXPECT_FALSE(Shown("MusicOnButton"));
  // The next showing reads the switches again.
  views().OnShowView(ViewType::HOME_VIEW);
  EXPECT_TRUE(Active("SoundOffButton"));
  EXPECT_FALSE(Active("SoundOnButton"));
  ASSERT_TRUE(RunUntil([&] { return Click("SettingButton"); }, 2.0));
  RunFor(0.8);
  ASSERT_TRUE(Click("SoundButton"));
  EXPECT_FALSE(ServicesManager::Instance()->SoundManager()->IsSoundOff());
  EXPECT_TRUE(Shown("SoundOnButton"));
}

// The switch is kept and shown on every device; only a device that can vibrate is asked to, and
// only while the switch is on (turning it on gives a taste of it).
TEST_F(HomeTest, TheVibrationSwitchIsKeptAndGatesEveryPulse) {
  std::vector<int> pulses;
  SetDeviceFeedback({[&pulses](int ms) { pulses.push_back(ms); }, nullptr});
  Open("Home");
  RunFor(1.0);
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  EXPECT_TRUE(Shown("VibrationOnButton"));
  ASSERT_TRUE(Click("VibrationButton"));
  EXPECT_EQ(PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_VIBRATION, 1), 0);
  EXPECT_TRUE(Shown("VibrationOffButton"));
  EXPECT_FALSE(Shown("VibrationOnButton"));
  Vibration::Pulse(Vibration::kDeathMs);
  EXPECT_TRUE(pulses.empty());
  ASSERT_TRUE(Click("VibrationButton"));
  EXPECT_TRUE(Shown("VibrationOnButton"));
  Vibration::Pulse(Vibration::kDeathMs);
  EXPECT_EQ(pulses, (std::vector<int>{Vibration::kBreakMs, Vibration::kDeathMs}));
  SetDeviceFeedback({});
  Vibration::Pulse(Vibration::kDeathMs);  // a desktop: nothing to call, nothing fails
  EXPECT_EQ(pulses.size(), 2u);
}

TEST_F(HomeTest, TheBadgeShowsForAClaimableRewardOrAReadyAdOnly) {
  struct Case {
    bool adReady;
    bool claimedAMinuteAgo;
    bool badge;
  };
  RegisterScenes();
  // The holder stays from the first load on: once the network fills, its ad is ready before Home opens.
  for (const Case c : {Case{false, true, false}, Case{false, false, true}, Case{true, true, true}}) {
    LetRewardedAdsFill(c.adReady);
    if (c.adReady) {
      ASSERT_TRUE(WaitForRewardedAd());
    }
    if (c.claimedAMinuteAgo) {
      prefs.SetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD,
                      FormatRewardDateTime(FromLocalSeconds(ToLocalSeconds(Time::LocalNow()) - 60)));
    } else {
      prefs.DeleteKey(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD);
    }
    engine.LoadSceneNow("Home");
    Frames(2);
    EXPECT_EQ(Active("WarningSign"), c.badge) << c.adReady << c.claimedAMinuteAgo;
  }
}

TEST_F(HomeTest, MenuButtonsOpenTheirViewsAndScenes) {
  StartTrace();
  Open("Home");
  RunFor(1.0);
  ASSERT_TRUE(Click("RewardButton"));
  EXPECT_EQ(views().ActiveViewType(), ViewType::DAILY_REWARD_VIEW);
  views().OnShowView(ViewType::HOME_VIEW);
  RunFor(1.0);
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  ASSERT_TRUE(Click("LeaderboardButton"));
  EXPECT_EQ(views().ActiveViewType(), ViewType::LEADERBOARD_VIEW);
  views().OnShowView(ViewType::HOME_VIEW);
  RunFor(1.0);
  ASSERT_TRUE(Click("SettingButton"));
  RunFor(0.8);
  ASSERT_TRUE(Click("RateAppButton"));
  EXPECT_EQ(TraceLines("open_url").size(), 1u);
  ASSERT_TRUE(Click("PlayButton"));
  RunFor(0.2);
  EXPECT_EQ(engine.activeScene().name(), "Home");  // the click waits 0.25 s before leaving
  ASSERT_TRUE(RunUntil([&] { return engine.activeScene().name() == "Ingame"; }, 3.0));
  // Every press played the click.
  int clicks = 0;
  for (const std::string& line : TraceLines("sound")) clicks += line.find("\"clip\":\"button\"") != std::string::npos;
  EXPECT_EQ(clicks, 6);
}

TEST_F(HomeTest, TheDecorativeBallBouncesWithinItsSpeedsAndScales) {
  Open("Home");
  HomeManager* manager = engine.activeScene().FindObjectOfType<HomeManager>();
  ASSERT_NE(manager, nullptr);
  Transform& ball = *manager->characterTrans;
  Transform& mesh = manager->meshFilter->transform();
  // Dressed as the selected ball.
  EXPECT_EQ(manager->meshRenderer->sharedMaterial(),
            ServicesManager::Instance()->CharacterContainer()->CharacterInforControllers()[0]->Material());
  int bounces = 0;
  float lowest = 0.0f;
  float previous = manager->currentJumpVelocity;
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    const float v = manager->currentJumpVelocity;
    EXPECT_GE(v, -40.0f);
    EXPECT_LE(v, 25.0f);
    if (v == 25.0f && previous < 0.0f) {
      ++bounces;
      EXPECT_LE(ball.position().y, HomeManager::kBounceHeight);
    }
    lowest = std::min(lowest, ball.position().y);
    EXPECT_GE(mesh.localScale().x, 0.85f);
    EXPECT_LE(mesh.localScale().x, 1.25f);
    previous = v;
  }
  EXPECT_GE(bounces, 5);
  // It never sinks more than a frame's fall below the bounce height.
  EXPECT_GT(lowest, HomeManager::kBounceHeight - 40.0f / 60.0f);
}

}  // namespace
}  // namespace Quillmoor::testing
