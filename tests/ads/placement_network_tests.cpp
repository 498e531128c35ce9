// PlacementNetworkController over the scripted fake SDK: initialisation and its retry, the two
// ready flags, reloads after a failed load, show or close, the reports to the orchestration, and
// the banner routine's five-second load requests.
#include "ad_fixture.h"

namespace Quillmoor::testing {
namespace {

// Drives the controller by calling the listeners it registered with the fake SDK, then checks its
// ready flags and the requests it makes in reply. SetUp runs a frame so the controller has
// registered its initialisation listener; the load listener exists once initialisation completes,
// and the show listener once a show has reached the SDK. Tests must therefore raise events in that
// order. Most clear the call log first, so that what remains are the reloads caused by the event
// under test.
class PlacementNetworkTest : public AdTest {
 protected:
  void SetUp() override {
    AddHolder({}, {RewardedAdType::PLACEMENT_NETWORK});
    Frames(1);
  }
  // Leaves both placements ready and the log empty, so Loads() afterwards lists reloads and not
  // the first two loads.
  void LoadBoth() {
    placementSdk.initListener->OnInitializationComplete();
    placementSdk.loadListener->OnAdLoaded("Interstitial_Android");
    placementSdk.loadListener->OnAdLoaded("Rewarded_Android");
    placementSdk.ClearCalls();
  }
  std::vector<std::string> Loads() const {
    std::vector<std::string> out;
    for (const auto& c : placementSdk.calls) {
      if (c.what == "load") out.push_back(c.id);
    }
    return out;
  }
};

TEST_F(PlacementNetworkTest, InitialisesAtStartAndAgainAtOnceAfterAFailure) {
  ASSERT_EQ(placementSdk.Count("init", "1234567"), 1);
  EXPECT_EQ(placementSdk.initListener, &placement());
  // No frame runs between the failure and the check, so the retry has to happen inside the
  // listener call.
  placementSdk.initListener->OnInitializationFailed(PlacementInitializationError::INTERNAL_ERROR, "down");
  EXPECT_EQ(placementSdk.Count("init", "1234567"), 2);
  placementSdk.initListener->OnInitializationComplete();
  EXPECT_EQ(Loads(), (std::vector<std::string>{"Interstitial_Android", "Rewarded_Android"}));
}

TEST_F(PlacementNetworkTest, EachFlagFollowsItsPlacementAndAFailedLoadReloadsBoth) {
  placementSdk.initListener->OnInitializationComplete();
  placementSdk.ClearCalls();
  placementSdk.loadListener->OnAdLoaded("Rewarded_Android");
  EXPECT_TRUE(placement().IsRewardedAdReady());
  EXPECT_FALSE(placement().IsInterstitialAdReady());
  placementSdk.loadListener->OnAdLoaded("Interstitial_Android");
  EXPECT_TRUE(placement().IsInterstitialAdReady());

  placementSdk.loadListener->OnAdFailedToLoad("Interstitial_Android", PlacementLoadError::NO_FILL, "No fill.");
  EXPECT_FALSE(placement().IsInterstitialAdReady());
  EXPECT_TRUE(placement().IsRewardedAdReady());
  // Both placements are requested again although the rewarded ad is still ready, and its flag
  // stays up meanwhile.
  EXPECT_EQ(Loads(), (std::vector<std::string>{"Interstitial_Android", "Rewarded_Android"}));
}

TEST_F(PlacementNetworkTest, ASkippedRewardedAdIsReportedNotCompletedAndAWatchedOneCompleted) {
  LoadBoth();
  for (const auto state : {ShowCompletionState::SKIPPED, ShowCompletionState::COMPLETED}) {
    // The first pass takes the flag down when its show completes, so the second needs a fresh load
    // before it can show.
    placementSdk.loadListener->OnAdLoaded("Rewarded_Android");
    ASSERT_TRUE(ads().IsRewardedAdReady());
    ads().ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    // The show is delayed, and the fake has no show listener to call until it has gone through.
    RunFor(0.3);
    placementSdk.showListener->OnAdShowComplete("Rewarded_Android", state);
    EXPECT_TRUE(ads().IsCalledback());
    EXPECT_EQ(ads().IsRewarded(), state == ShowCompletionState::COMPLETED);
    EXPECT_FALSE(placement().IsRewardedAdReady());
    EXPECT_EQ(Loads().back(), "Rewarded_Android");
    Frames(1);
  }
}

TEST_F(PlacementNetworkTest, TheRewardedAdStaysReadyAfterAnInterstitialWasShown) {
  LoadBoth();
  placement().ShowInterstitialAd(0.0f);
  // Even a zero delay needs frames to run before the request reaches the SDK.
  Frames(2);
  ASSERT_EQ(placementSdk.Count("show", "Interstitial_Android"), 1);
  placementSdk.showListener->OnAdShowComplete("Interstitial_Android", ShowCompletionState::COMPLETED);
  EXPECT_FALSE(placement().IsInterstitialAdReady());
  EXPECT_TRUE(placement().IsRewardedAdReady());
  EXPECT_TRUE(ads().IsRewardedAdReady());
  EXPECT_EQ(Loads(), std::vector<std::string>{"Interstitial_Android"});
  EXPECT_FALSE(ads().IsCalledback()) << "an interstitial is not reported";
}

TEST_F(PlacementNetworkTest, AFailedShowReloadsThatPlacementOnlyAndReportsNothing) {
  LoadBoth();
  placement().ShowRewardedAd(0.0f);
  Frames(2);
  placementSdk.showListener->OnAdShowFailure("Rewarded_Android", PlacementShowError::NOT_READY, "not ready");
  EXPECT_FALSE(placement().IsRewardedAdReady());
  EXPECT_TRUE(placement().IsInterstitialAdReady());
  EXPECT_EQ(Loads(), std::vector<std::string>{"Rewarded_Android"});
  EXPECT_FALSE(ads().IsCalledback());
}

TEST_F(PlacementNetworkTest, TheBannerAsksForALoadFiveSecondsAfterItsFirstFailedTestAndEveryFiveAfter) {
  placementSdk.initListener->OnInitializationComplete();
  const double start = Time::GameTime();
  placement().ShowBannerAd(0.5f);
  std::vector<double> loadTimes;
  int seen = 0;
  while (Time::GameTime() - start < 16.0) {
    Frames(1);
    if (placementSdk.Count("banner_load") > seen) {
      seen = placementSdk.Count("banner_load");
      // Times are read after the frame that made the request, so they can be a little late; the
      // 0.05 tolerance below absorbs that.
      loadTimes.push_back(Time::GameTime() - start);
    }
  }
  ASSERT_EQ(loadTimes.size(), 3u);
  // The first test comes after the 0.5 s delay and the load 5 s later, giving 5.5, 10.5 and 15.5.
  // The next would be at 20.5, past the 16 s loop.
  for (std::size_t i = 0; i < loadTimes.size(); ++i) EXPECT_NEAR(loadTimes[i], 5.5 + 5.0 * i, 0.05) << i;
  EXPECT_EQ(placementSdk.Count("banner_show"), 0);
  placementSdk.bannerLoaded = true;
  Frames(2);
  EXPECT_EQ(placementSdk.Count("banner_show", "Banner_Android"), 1);
  EXPECT_EQ(placementSdk.bannerPosition, PlacementBannerPosition::BOTTOM_CENTER);
  RunFor(6.0);
  EXPECT_EQ(placementSdk.Count("banner_load"), 3) << "the routine has ended";
  placement().HideBannerAd();
  EXPECT_EQ(placementSdk.Count("banner_hide"), 1);
}

TEST_F(PlacementNetworkTest, AWrapperThatGoesAwayRemovesItselfAsListener) {
  // An object with several listener bases can have a different address for each, so pointers are
  // reduced to one identity before they are compared.
  const void* self = ListenerObject(static_cast<IPlacementLoadListener*>(&placement()));
  EXPECT_EQ(self, ListenerObject(static_cast<IPlacementShowListener*>(&placement())));
  // From here on the listener pointers kept by the fake are dangling; only the recorded identity
  // may be compared.
  DestroyImmediate(holderObject);
  EXPECT_EQ(placementSdk.removed, self);
}

}  // namespace
}  // namespace Quillmoor::testing
