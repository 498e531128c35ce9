// The sound service: the two switches in the store, one-shots on the effects source, and the volume
// sequence of each music ramp (fade-in, stop, pause, resume) on the real mixer.
#include <cmath>

#include "engine/audio/audio_source.h"
#include "progression/preference_keys.h"
#include "service_test_fixture.h"
#include "services/sound_manager.h"

namespace Quillmoor::testing {
namespace {

class SoundTest : public ServicesTest {
 protected:
  SoundManager& Sound() { return *ServicesManager::Instance()->SoundManager(); }
  AudioSource& Music() { return *Sound().musicSource; }
  AudioSource& Effects() { return *Sound().soundSource; }
  const AudioClip* Loop() { return &Bank().Music(0); }

  // The music volume after each of `n` frames.
  std::vector<float> VolumesOver(int n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) {
      engine.RunFrame(1.0 / 60.0);
      v.push_back(Music().volume());
    }
    return v;
  }
};

TEST_F(SoundTest, FirstRunCreatesBothSwitchesOnAndUnmutesTheSources) {
  AddHolder();
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SOUND, -1), 1);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_MUSIC, -1), 1);
  EXPECT_FALSE(Effects().mute());
  EXPECT_FALSE(Music().mute());
}

TEST_F(SoundTest, StoredSwitchesMuteTheSourcesAtStartAndEffectsAreStillIssued) {
  prefs.SetInt(PreferenceKeys::PPK_SOUND, 0);
  prefs.SetInt(PreferenceKeys::PPK_MUSIC, 0);
  AddHolder();
  EXPECT_TRUE(Sound().IsSoundOff());
  EXPECT_TRUE(Effects().mute());
  EXPECT_TRUE(Music().mute());
  Sound().PlaySound(Sound().Button());
  const auto events = Events("sound");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().value("clip", ""), "button");
  EXPECT_TRUE(events.back().value("muted", false));
}

TEST_F(SoundTest, TogglesFlipTheStoreAndTheMuteFlagWithoutSaving) {
  AddHolder();
  prefs.Save();
  Sound().ToggleSound();
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SOUND, -1), 0);
  EXPECT_TRUE(Effects().mute());
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  Sound().ToggleSound();
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SOUND, -1), 1);
  EXPECT_FALSE(Effects().mute());

  // Music off only mutes: a clip that plays goes on, silently, and is heard again when switched back.
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(5);
  Sound().ToggleMusic();
  EXPECT_TRUE(Music().mute());
  Frames(5);
  EXPECT_TRUE(Music().isPlaying());
  Sound().ToggleMusic();
  EXPECT_FALSE(Music().mute());
  EXPECT_TRUE(Music().isPlaying());
}

TEST_F(SoundTest, MusicOffMakesPlayMusicDoNothingAndResumeOnlyRampsTheVolume) {
  AddHolder();
  Sound().ToggleMusic();
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(40);
  EXPECT_EQ(Music().clip(), nullptr);
  EXPECT_FALSE(Music().isPlaying());
  Sound().ResumeMusic(0.5f);
  Frames(40);
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_FLOAT_EQ(Music().volume(), SoundManager::kMusicVolume);
}

TEST_F(SoundTest, FadeInRisesLinearlyToFullVolumeOverItsTime) {
  AddHolder();
  Sound().PlayMusic(Loop(), 0.5f);
  // The first step runs inside the call, on the delta of the frame it is called in.
  EXPECT_NEAR(Music().volume(), 0.3f * (1.0f / 60.0f) / 0.5f, 1e-5f);
  EXPECT_EQ(Music().clip(), Loop());
  EXPECT_TRUE(Music().loop());
  const std::vector<float> v = VolumesOver(40);
  for (int k = 0; k < 28; ++k) EXPECT_NEAR(v[k], 0.3f * std::min((k + 2) / 30.0f, 1.0f), 1e-4f) << "frame " << k;
  EXPECT_FLOAT_EQ(v.back(), 0.3f);
  EXPECT_TRUE(Music().isPlaying());
}

TEST_F(SoundTest, StopFallsLinearlyFromTheCurrentVolumeThenStops) {
  AddHolder();
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(40);
  Sound().StopMusic(0.5f);
  EXPECT_NEAR(Music().volume(), 0.3f * (1.0f - 1.0f / 30.0f), 1e-4f);
  const std::vector<float> v = VolumesOver(40);
  for (int k = 0; k + 1 < 28; ++k) EXPECT_LT(v[k + 1], v[k]) << "frame " << k;
  EXPECT_NEAR(v[14], 0.3f * 0.5f - 0.3f / 30.0f, 1e-4f);  // halfway after 15 steps (one inside the call)
  EXPECT_FLOAT_EQ(v.back(), 0.0f);
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_DOUBLE_EQ(Music().time(), 0.0);
}

TEST_F(SoundTest, PauseHoldsThePositionAndResumeGoesOnFromItRisingFromZero) {
  AddHolder();
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(60);
  Sound().PauseMusic(0.5f);
  Frames(40);
  EXPECT_FALSE(Music().isPlaying());
  EXPECT_FLOAT_EQ(Music().volume(), 0.3f) << "the volume comes back at once after the pause";
  const double held = Music().time();
  EXPECT_GT(held, 1.0);
  Frames(60);
  EXPECT_DOUBLE_EQ(Music().time(), held);

  Sound().ResumeMusic(0.5f);
  EXPECT_NEAR(Music().volume(), 0.3f / 30.0f, 1e-4f);
  const std::vector<float> v = VolumesOver(40);
  for (int k = 0; k + 1 < 28; ++k) EXPECT_GT(v[k + 1], v[k]);
  EXPECT_FLOAT_EQ(v.back(), 0.3f);
  EXPECT_TRUE(Music().isPlaying());
  // Forty frames after the resume the clip is that much further on from where it was held.
  EXPECT_NEAR(Music().time(), held + 40.0 / 60.0, 0.05);
}

TEST_F(SoundTest, RampsStartedInOneSceneFinishInTheNext) {
  AddHolder();
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(40);
  Sound().StopMusic(0.5f);
  engine.RegisterScene("Home", [](Scene&) {});
  engine.RequestLoad("Home");
  Frames(40);
  EXPECT_FLOAT_EQ(Music().volume(), 0.0f);
  EXPECT_FALSE(Music().isPlaying());
  const auto music = Events("music");
  ASSERT_FALSE(music.empty());
  EXPECT_EQ(music.back().value("action", ""), "stop");
}

TEST_F(SoundTest, OverlappingRampsBothWriteUntilEachEnds) {
  AddHolder();
  Sound().PlayMusic(Loop(), 0.5f);
  Frames(10);
  // A stop during the fade-in neither cancels it nor is cancelled: both write every frame, the later
  // one last, so the stop's line wins while both run and the fade-in's end changes nothing.
  const float start = Music().volume();
  Sound().StopMusic(1.0f);
  Frames(25);
  EXPECT_NEAR(Music().volume(), start * (1.0f - 26.0f / 60.0f), 1e-4f);
  Frames(40);
  EXPECT_FLOAT_EQ(Music().volume(), 0.0f);
  EXPECT_FALSE(Music().isPlaying());
}

}  // namespace
}  // namespace Quillmoor::testing
