// AdUnitNetworkController over the scripted fake SDK: initialisation, the readiness countdown,
// what a rewarded ad pays, reloads after a close or a failed show, the banner routine, and the
// posting of every SDK answer to the main thread (answers from a real second thread included).
#include <thread>

#include "ad_fixture.h"

namespace Quillmoor::testing {
namespace {

// Drives the wrapper by hand: a test makes a request, answers it through the fake SDK, then runs a
// frame, because the wrapper acts on an answer only when the main thread runs the posted work.
// Load requests wait in the fake until they are answered, so a test decides when each one succeeds
// or fails. Initialisation has to be completed first, as no ad is loaded and no banner is created
// before it.
class AdUnitNetworkTest : public AdTest {
 protected:
  void SetUp() override { AddHolder({}, {RewardedAdType::AD_UNIT_NETWORK}); }
  // Leaves one interstitial and one rewarded load waiting for an answer, and both countdowns at 3.
  void Initialize() {
    adUnitSdk.CompleteInitialization();
    Frames(1);
  }
};

// SetUp has already created the wrapper, so its request to initialise is in the fake before the
// first line here.
TEST_F(AdUnitNetworkTest, InitialisesAtCreationAndLoadsBothAdsOnceTheSdkIsDone) {
  EXPECT_TRUE(adUnitSdk.iosPause);
  EXPECT_EQ(adUnitSdk.initCallbacks.size(), 1u);
  EXPECT_FALSE(adUnit().IsRewardedAdReady()) << "not initialised: no countdown, no load";
  EXPECT_EQ(adUnitSdk.rewardedLoadCount, 0);
  Initialize();
  EXPECT_TRUE(adUnit().IsInitializeCompleted());
  EXPECT_EQ(adUnit().InterstitialLoadCount(), 3);
  EXPECT_EQ(adUnit().RewardedAdLoadCount(), 3);
  ASSERT_EQ(adUnitSdk.interstitialLoads.size(), 1u);
  ASSERT_EQ(adUnitSdk.rewardedLoads.size(), 1u);
  EXPECT_EQ(adUnitSdk.interstitialLoads[0].adUnitId, "qm-test/1000000002");
  EXPECT_EQ(adUnitSdk.rewardedLoads[0].adUnitId, "qm-test/1000000003");
}

// Each failed query takes one off the countdown: from 3 it goes to 2, then 1, and the third query
// loads and sets it back to 3. The loads made here stay unanswered, which shows that a waiting
// request does not hold back the next one.
TEST_F(AdUnitNetworkTest, WithNoAdEveryThirdFailedQueryAsksForAFreshLoad) {
  Initialize();
  adUnitSdk.AnswerInterstitial(false);
  adUnitSdk.AnswerRewarded(false);
  Frames(1);
  std::vector<int> interstitialLoadsAt, rewardedLoadsAt;
  for (int query = 1; query <= 9; ++query) {
    // Counts are taken before the queries, so a rise can be pinned to this one.
    const int i = adUnitSdk.interstitialLoadCount, r = adUnitSdk.rewardedLoadCount;
    EXPECT_FALSE(adUnit().IsInterstitialAdReady());
    EXPECT_FALSE(adUnit().IsRewardedAdReady());
    if (adUnitSdk.interstitialLoadCount > i) interstitialLoadsAt.push_back(query);
    if (adUnitSdk.rewardedLoadCount > r) rewardedLoadsAt.push_back(query);
  }
  EXPECT_EQ(interstitialLoadsAt, (std::vector<int>{3, 6, 9}));
  EXPECT_EQ(rewardedLoadsAt, (std::vector<int>{3, 6, 9}));
  // A load that brings an ad answers yes and counts nothing.
  adUnitSdk.AnswerRewarded(true);
  Frames(1);
  EXPECT_TRUE(adUnit().IsRewardedAdReady());
  EXPECT_EQ(adUnit().RewardedAdLoadCount(), 3);
}

TEST_F(AdUnitNetworkTest, AWatchedRewardedAdPaysAndOneClosedEarlyDoesNot) {
  Initialize();
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    while (!adUnitSdk.rewardedLoads.empty()) adUnitSdk.AnswerRewarded(false);
    // With older requests drained, this is the only one waiting, so the ad answered next belongs
    // to it. In the second pass the drained request is the one the first close made.
    adUnit().LoadRewardedAd();
    auto ad = adUnitSdk.AnswerRewarded(true);
    Frames(1);
    ASSERT_TRUE(ads().IsRewardedAdReady());
    const int before = coins().TotalCoins();
    const int loadsBefore = adUnitSdk.rewardedLoadCount;
    ads().ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
    // The show runs as a routine over frames, so the ad is not expected up straight after the
    // call.
    RunFor(0.3);
    ASSERT_EQ(ad->shows, 1);
    watched ? ad->WatchToEnd() : ad->CloseEarly();
    Frames(1);
    EXPECT_EQ(adUnitSdk.rewardedLoadCount, loadsBefore + 1) << "a close loads the next ad at once";
    EXPECT_EQ(adUnit().RewardedAdLoadCount(), 3);
    EXPECT_TRUE(ad->destroyed);
    // The payout comes later than the close, so coins are read only after another second.
    RunFor(1.0);
    EXPECT_EQ(coins().TotalCoins() > before, watched);
    const auto closed = AdTraceLines("closed");
    ASSERT_FALSE(closed.empty());
    // The default is the opposite of the expected value, so a trace line without the field fails
    // the test instead of passing it.
    EXPECT_EQ(closed.back().value("completed", !watched), watched);
  }
}

TEST_F(AdUnitNetworkTest, ARewardedAdThatFailsToShowReloadsSilently) {
  Initialize();
  auto ad = adUnitSdk.AnswerRewarded(true);
  Frames(1);
  // Raised without a show, straight from the ad; the reload needs the next frame.
  ad->RaiseContentFailed(AdError{kAdErrorScreenBusy, "busy"});
  EXPECT_EQ(adUnitSdk.rewardedLoadCount, 1) << "nothing happens off the main thread";
  Frames(1);
  EXPECT_EQ(adUnitSdk.rewardedLoadCount, 2);
  EXPECT_FALSE(adUnit().HasRewardedAd());
  EXPECT_FALSE(ads().IsCalledback());
  RunFor(1.0);
  EXPECT_EQ(coins().TotalCoins(), 0);
}

TEST_F(AdUnitNetworkTest, ShowRoutinesWithoutAnAdReload) {
  Initialize();
  adUnitSdk.AnswerInterstitial(false);
  adUnitSdk.AnswerRewarded(false);
  Frames(1);
  adUnit().ShowInterstitialAd(0.0f);
  Frames(2);
  // One load from initialisation and one from the show that found no ad.
  EXPECT_EQ(adUnitSdk.interstitialLoadCount, 2);
  EXPECT_EQ(adUnit().InterstitialLoadCount(), 3) << "the interstitial count is left alone";
  // The rewarded show counts like a failed query: the third asks for a load.
  for (int i = 0; i < 3; ++i) adUnit().ShowRewardedAd(0.0f);
  Frames(2);
  // Again one from initialisation, plus one from the third show; the first two only counted down.
  EXPECT_EQ(adUnitSdk.rewardedLoadCount, 2);
  EXPECT_EQ(adUnit().RewardedAdLoadCount(), 3);
}

TEST_F(AdUnitNetworkTest, AClosedInterstitialLoadsTheNextOne) {
  Initialize();
  auto ad = adUnitSdk.AnswerInterstitial(true);
  Frames(1);
  ASSERT_TRUE(adUnit().IsInterstitialAdReady());
  // The argument is a delay in seconds: nothing is shown at 0.4 s, and the ad is up by 0.6 s.
  adUnit().ShowInterstitialAd(0.5f);
  RunFor(0.4);
  EXPECT_EQ(ad->shows, 0);
  RunFor(0.2);
  EXPECT_EQ(ad->shows, 1);
  ad->RaiseContentClosed();
  Frames(1);
  EXPECT_EQ(adUnitSdk.interstitialLoadCount, 2);
  EXPECT_TRUE(ad->destroyed);
}

// The early request is kept, not dropped: the banner appears after initialisation without a second
// call.
TEST_F(AdUnitNetworkTest, TheBannerWaitsForInitialisation) {
  adUnit().ShowBannerAd(0.0f);
  RunFor(1.0);
  EXPECT_TRUE(adUnitSdk.banners.empty());
  Initialize();
  Frames(1);
  ASSERT_EQ(adUnitSdk.banners.size(), 1u);
  EXPECT_EQ(adUnitSdk.banners[0]->size.width, 1080);
  EXPECT_EQ(adUnitSdk.banners[0]->loads, 1);
  adUnit().HideBannerAd();
  EXPECT_EQ(adUnitSdk.banners[0]->hides, 1);
  // A second request replaces the banner view.
  auto first = adUnitSdk.banners[0];
  adUnit().ShowBannerAd(0.0f);
  Frames(2);
  EXPECT_TRUE(first->destroyed);
  EXPECT_EQ(adUnitSdk.banners.size(), 2u);
}

TEST_F(AdUnitNetworkTest, AnswersFromASecondThreadChangeNothingUntilTheMainThreadRunsThem) {
  std::thread sdkThread([&] { adUnitSdk.CompleteInitialization(); });
  // Joining first means the thread has finished, so what is still unchanged is waiting for a frame
  // and not for the thread.
  sdkThread.join();
  EXPECT_FALSE(adUnit().IsInitializeCompleted());
  EXPECT_EQ(adUnitSdk.interstitialLoadCount, 0);
  EXPECT_EQ(adUnitSdk.mainThread.PendingCount(), 1u);
  Frames(1);
  EXPECT_TRUE(adUnit().IsInitializeCompleted());
  EXPECT_EQ(adUnitSdk.interstitialLoadCount, 1);

  std::shared_ptr<FakeRewardedAd> ad;
  // The fake hands the ad back at once, yet the wrapper has none until its posted answer runs.
  std::thread answer([&] { ad = adUnitSdk.AnswerRewarded(true); });
  answer.join();
  EXPECT_FALSE(adUnit().HasRewardedAd());
  Frames(1);
  EXPECT_TRUE(adUnit().HasRewardedAd());
}

TEST_F(AdUnitNetworkTest, AnAnswerForAWrapperThatIsGoneDoesNothing) {
  // The wrapper of a holder that has been destroyed: its SDK answers still arrive.
  DestroyImmediate(holderObject);
  Frames(1);
  // The fake still holds the callback the destroyed wrapper registered; calling it must neither
  // touch that wrapper nor start a load.
  adUnitSdk.CompleteInitialization();
  Frames(2);
  EXPECT_EQ(adUnitSdk.interstitialLoadCount, 0);
  EXPECT_EQ(adUnitSdk.rewardedLoadCount, 0);
}

TEST_F(AdUnitNetworkTest, WithoutAnInstalledSdkTheWrapperStaysIdle) {
  DestroyImmediate(holderObject);
  Frames(1);
  // Has to come before AddHolder, since a wrapper asks for initialisation when it is created.
  AdSdks::Uninstall();
  AddHolder();
  adUnit().ShowBannerAd(0.0f);
  adUnit().ShowRewardedAd(0.0f);
  RunFor(0.5);
  EXPECT_FALSE(adUnit().IsRewardedAdReady());
  EXPECT_FALSE(adUnit().IsInterstitialAdReady());
  EXPECT_EQ(adUnitSdk.initCallbacks.size(), 1u) << "only the first holder asked";
}

}  // namespace
}  // namespace Quillmoor::testing
