// AdManager over the scripted fakes: interstitial pacing by rule, the rewarded readiness walk,
// the payout table one frame after the close, and the two payout guards.
#include <set>

#include "ad_fixture.h"

namespace Quillmoor::testing {
namespace {

using IS = IngameState;

// Drives the manager from both ends: game states go in through the state event, and the fake SDKs
// report loads and closes by hand. Rule tests count entries, let the delay pass and then count the
// shows the fakes recorded. Payout tests show a rewarded ad, report its end and step single
// frames, because an outcome is stored at the close and handed over on the next frame. A network
// must be started before it can load, so most tests call AddHolder, then StartNetworks, then act.
InterstitialAdConfiguration Rule(IS state, int amount, float delay, std::vector<InterstitialAdType> networks) {
  InterstitialAdConfiguration r;
  r.ingameStateWhenShowingAd = state;
  r.ingameStateAmountWhenShowingAd = amount;
  r.delayTimeWhenShowingAd = delay;
  r.listInterstitialAdType = std::move(networks);
  return r;
}

const std::vector<InterstitialAdType> kPlacementOnly = {InterstitialAdType::PLACEMENT_NETWORK};

class AdManagerTest : public AdTest {
 protected:
  // Fires the state event directly, so the rules can be tested with no Ingame scene and the same
  // state can be entered twice in a row.
  void Enter(IS state) { IngameManager::IngameStateChanged.Invoke(state); }
  int PlacementShows() const { return placementSdk.Count("show", "Interstitial_Android"); }
};

// The countdown goes 3, 2, 1 over two completed levels, with Ingame_Playing leaving it alone. The
// third completion brings it to 0, which sets it back to 3 and starts the two-second delay.
TEST_F(AdManagerTest, DefaultRuleAttemptsAnInterstitialTwoSecondsAfterEveryThirdCompletedLevel) {
  AddHolder({InterstitialAdConfiguration{}});
  // A default rule names no network, so the list is filled in on the manager's own copy.
  ads().listInterstitialAdConfiguration[0].listInterstitialAdType = kPlacementOnly;
  StartNetworks(/*interstitial*/ true);
  EXPECT_EQ(ads().ListIngameStateAmount(), std::vector<int>{3});

  Enter(IS::Ingame_CompleteLevel);
  Enter(IS::Ingame_Playing);
  Enter(IS::Ingame_CompleteLevel);
  RunFor(3.0);
  EXPECT_EQ(PlacementShows(), 0);
  EXPECT_EQ(ads().ListIngameStateAmount(), std::vector<int>{1});

  Enter(IS::Ingame_CompleteLevel);
  EXPECT_EQ(ads().ListIngameStateAmount(), std::vector<int>{3});
  // 114 frames stop just short of the two seconds; the 12 after them cross it.
  RunFor(1.9);
  EXPECT_EQ(PlacementShows(), 0);
  RunFor(0.2);
  EXPECT_EQ(PlacementShows(), 1);
}

// Readiness is decided at the entry that ends the countdown, not when the delay is over: an ad
// loaded right after the third entry still is not shown.
TEST_F(AdManagerTest, TheCountdownStartsAgainWhenNoNetworkIsReadyAndThatChanceIsLost) {
  AddHolder({Rule(IS::Ingame_CompleteLevel, 3, 2.0f, kPlacementOnly)});
  StartNetworks(/*interstitial*/ false);
  for (int i = 0; i < 3; ++i) Enter(IS::Ingame_CompleteLevel);
  EXPECT_EQ(ads().ListIngameStateAmount(), std::vector<int>{3});
  // Ready now, but the third entry has passed: the next attempt is at the sixth.
  placementSdk.loadListener->OnAdLoaded("Interstitial_Android");
  RunFor(3.0);
  EXPECT_EQ(PlacementShows(), 0);
  for (int i = 0; i < 3; ++i) Enter(IS::Ingame_CompleteLevel);
  RunFor(2.1);
  EXPECT_EQ(PlacementShows(), 1);
}

TEST_F(AdManagerTest, RuleAmountsAndNetworkLists) {
  struct Case {
    const char* name;
    int amount;
    std::vector<InterstitialAdType> networks;
    int entries;
    int expectedShows;
    int expectedCountdown;
  };
  // A rule fires when its countdown, lowered by one, is exactly 0. Amount 0 goes to -1 on the
  // first entry and on to -4, and -2 ends at -5 after three, so neither meets 0 again. Amount 2
  // with no network reaches 0 twice in four entries and ends back at 2.
  const Case cases[] = {
      {"amount 1 fires every time", 1, kPlacementOnly, 4, 4, 1},
      {"amount 0 never fires", 0, kPlacementOnly, 4, 0, -4},
      {"a negative amount never fires", -2, kPlacementOnly, 3, 0, -5},
      {"an empty network list still counts and resets", 2, {}, 4, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddHolder({Rule(IS::Ingame_GameOver, c.amount, 0.0f, c.networks)});
    StartNetworks(/*interstitial*/ true);
    // The fake SDK lives through all the cases, so the shows recorded by the previous one must be
    // dropped before counting.
    placementSdk.ClearCalls();
    for (int i = 0; i < c.entries; ++i) {
      Enter(IS::Ingame_GameOver);
      Enter(IS::Ingame_CompleteLevel);  // another state counts for nothing
      Frames(2);
    }
    EXPECT_EQ(PlacementShows(), c.expectedShows);
    EXPECT_EQ(ads().ListIngameStateAmount(), std::vector<int>{c.expectedCountdown});
    // Removes this case's holder so that the next AddHolder starts with no other manager present.
    DestroyImmediate(holderObject);
    Frames(1);
  }
}

// Each rule keeps its own countdown and delay: both go 2, 1, 0 on the same entries, then show
// after 0.5 and 1.0 seconds, inside the 1.2 waited.
TEST_F(AdManagerTest, TwoRulesOnTheSameStateBothFireOnOneEntry) {
  AddHolder({Rule(IS::Ingame_GameOver, 2, 0.5f, kPlacementOnly),
             Rule(IS::Ingame_GameOver, 2, 1.0f, {InterstitialAdType::AD_UNIT_NETWORK})});
  StartNetworks(/*interstitial*/ true);
  auto adUnitInterstitial = adUnitSdk.AnswerInterstitial(true);
  // The ad-unit fake hands over its answers through the main-thread queue, which runs at the start
  // of a frame.
  Frames(1);
  Enter(IS::Ingame_GameOver);
  Enter(IS::Ingame_GameOver);  // the event only fires on real changes; the rules do not care
  RunFor(1.2);
  EXPECT_EQ(PlacementShows(), 1);
  EXPECT_EQ(adUnitInterstitial->shows, 1);
  EXPECT_EQ(ads().ListIngameStateAmount(), (std::vector<int>{2, 2}));
}

TEST_F(AdManagerTest, InterstitialNetworksAreTriedInOrderAndOnlyTheFirstReadyOneShows) {
  AddHolder({Rule(IS::Ingame_GameOver, 1, 0.0f,
                  {InterstitialAdType::PLACEMENT_NETWORK, InterstitialAdType::AD_UNIT_NETWORK})});
  StartNetworks(/*interstitial*/ false);
  auto adUnitInterstitial = adUnitSdk.AnswerInterstitial(true);
  Frames(1);
  Enter(IS::Ingame_GameOver);
  Frames(2);
  EXPECT_EQ(adUnitInterstitial->shows, 1) << "placement not ready: passed over";
  // Once loaded, the placement network takes the next entry because it stands first in the list,
  // and the ad-unit count stays at 1.
  placementSdk.loadListener->OnAdLoaded("Interstitial_Android");
  Enter(IS::Ingame_GameOver);
  Frames(2);
  EXPECT_EQ(PlacementShows(), 1);
  EXPECT_EQ(adUnitInterstitial->shows, 1);
}

TEST_F(AdManagerTest, ReadinessWalksThePlacementNetworkThenTheAdUnitNetwork) {
  AddHolder();
  StartNetworks();
  EXPECT_FALSE(ads().IsRewardedAdReady());
  // With nothing ready so far, ReadyAdType answers PLACEMENT_NETWORK, so its answer means
  // something only after a readiness check has returned true.
  EXPECT_EQ(ads().ReadyAdType(), RewardedAdType::PLACEMENT_NETWORK);

  auto rewarded = adUnitSdk.AnswerRewarded(true);
  Frames(1);
  EXPECT_TRUE(ads().IsRewardedAdReady());
  EXPECT_EQ(ads().ReadyAdType(), RewardedAdType::AD_UNIT_NETWORK);
  ads().ShowRewardedAd(RewardedAdTarget::GET_FREE_COINS);
  RunFor(0.3);
  EXPECT_EQ(rewarded->shows, 1);
  EXPECT_EQ(placementSdk.Count("show"), 0);

  // Both ready: the placement network comes first in the list.
  placementSdk.loadListener->OnAdLoaded("Rewarded_Android");
  EXPECT_TRUE(ads().IsRewardedAdReady());
  EXPECT_EQ(ads().ReadyAdType(), RewardedAdType::PLACEMENT_NETWORK);
  ads().ShowRewardedAd(RewardedAdTarget::GET_DOUBLE_COIN);
  RunFor(0.3);
  EXPECT_EQ(placementSdk.Count("show", "Rewarded_Android"), 1);
}

TEST_F(AdManagerTest, NoReadyNetworkAnswersFalseAndKeepsTheLastReadyNetwork) {
  AddHolder();
  StartNetworks();
  auto rewarded = adUnitSdk.AnswerRewarded(true);
  Frames(1);
  EXPECT_TRUE(ads().IsRewardedAdReady());
  // Makes the ad that was already handed over unshowable. The check turns false, but the network
  // found earlier is not reset.
  rewarded->canShow = false;
  EXPECT_FALSE(ads().IsRewardedAdReady());
  EXPECT_EQ(ads().ReadyAdType(), RewardedAdType::AD_UNIT_NETWORK);
}

TEST_F(AdManagerTest, AnEmptyRewardedListIsNeverReady) {
  AddHolder({}, {});
  // The rewarded placement is loaded, so the false answer comes from the empty list and not from a
  // missing ad.
  StartNetworks(false, /*rewarded*/ true);
  EXPECT_FALSE(ads().IsRewardedAdReady());
}

// Closes the rewarded placement as the SDK would report it.
class PayoutTest : public AdManagerTest {
 protected:
  void SetUp() override {
    AddHolder();
    StartNetworks(false, /*rewarded*/ true);
  }
  // Shows the ad, waits 0.3 seconds for the delayed show, then reports the end without running
  // another frame, so callers can look at the state before the payout. A failed assertion in here
  // leaves only this helper, not the calling test.
  void ShowAndClose(RewardedAdTarget target, bool completed) {
    ASSERT_TRUE(ads().IsRewardedAdReady());
    ads().ShowRewardedAd(target);
    RunFor(0.3);
    // The fake's count runs on through the whole test, so the expected number rises by one with
    // each call.
    ASSERT_EQ(placementSdk.Count("show", "Rewarded_Android"), ++shows_);
    placementSdk.showListener->OnAdShowComplete(
        "Rewarded_Android", completed ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
    placementSdk.loadListener->OnAdLoaded("Rewarded_Android");  // the reload the wrapper asked for
  }
  int shows_ = 0;
};

TEST_F(PayoutTest, DoubleCoinsCountTheCollectedCoinsUpToTwiceTheirValue) {
  coins().SetCollectedCoins(37);
  ShowAndClose(RewardedAdTarget::GET_DOUBLE_COIN, true);
  // The flag marks an outcome waiting to be handed over: the close sets it and the next frame
  // clears it. The coins come later still, 37 more on top of the 37 collected.
  EXPECT_TRUE(ads().IsCalledback());
  Frames(1);
  EXPECT_FALSE(ads().IsCalledback());
  EXPECT_EQ(coins().CollectedCoins(), 37) << "the count waits delayTimeWhenRewardingCoins first";
  RunFor(1.0);
  EXPECT_EQ(coins().CollectedCoins(), 74);
}

// Steps of five from 100 to 145 allow ten amounts. Thirty draws from the fixture's fixed seed must
// give more than three different ones.
TEST_F(PayoutTest, FreeCoinsAreAMultipleOfFiveFromOneHundredToOneHundredFortyFive) {
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) {
    const int before = coins().TotalCoins();
    ShowAndClose(RewardedAdTarget::GET_FREE_COINS, true);
    RunFor(1.0);
    const int paid = coins().TotalCoins() - before;
    EXPECT_EQ(paid % 5, 0) << paid;
    EXPECT_GE(paid, 100);
    EXPECT_LE(paid, 145);
    seen.push_back(paid);
  }
  EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 3u) << "the amount is drawn, not fixed";
}

TEST_F(PayoutTest, AnAdNotWatchedToTheEndPaysNoCoins) {
  coins().SetCollectedCoins(20);
  ShowAndClose(RewardedAdTarget::GET_DOUBLE_COIN, false);
  ShowAndClose(RewardedAdTarget::GET_FREE_COINS, false);
  RunFor(1.5);
  EXPECT_EQ(coins().CollectedCoins(), 20);
  EXPECT_EQ(coins().TotalCoins(), 0);
  EXPECT_FALSE(ads().IsCalledback());
}

TEST_F(PayoutTest, TwoReportsBeforeTheNextFrameLeaveOnlyTheLastOutcomeProcessedOnce) {
  ads().ShowRewardedAd(RewardedAdTarget::GET_DOUBLE_COIN);
  coins().SetCollectedCoins(10);
  // Reports straight to the manager, twice within one frame. The second overwrites the first, so
  // 10 coins become 20 once; paying both, or paying again for the later false report, would give
  // another total.
  ads().OnRewardedAdClosed(false);
  ads().OnRewardedAdClosed(true);
  Frames(1);
  ads().OnRewardedAdClosed(false);  // processed next frame: pays nothing
  RunFor(1.0);
  EXPECT_EQ(coins().CollectedCoins(), 20);
}

TEST_F(PayoutTest, AReviveWatchedToTheEndContinuesPlayOneFrameAfterTheClose) {
  // The one-second level runs out without input, which is what brings up the revive offer.
  BuildIngame(1);
  ASSERT_TRUE(RunUntil([&] { return ingame()->IngameState() == IS::Ingame_Revive; }, 3.0));
  ShowAndClose(RewardedAdTarget::REVIVE_PLAYER, true);
  EXPECT_FALSE(ingame()->IsRevived());
  Frames(1);
  EXPECT_TRUE(ingame()->IsRevived());
  EXPECT_TRUE(RunUntil([&] { return ingame()->IngameState() == IS::Ingame_Playing; }, 1.0));
}

TEST_F(PayoutTest, AReviveClosedEarlyEndsTheAttempt) {
  BuildIngame(1);
  ASSERT_TRUE(RunUntil([&] { return ingame()->IngameState() == IS::Ingame_Revive; }, 3.0));
  ShowAndClose(RewardedAdTarget::REVIVE_PLAYER, false);
  EXPECT_EQ(ingame()->IngameState(), IS::Ingame_Revive);
  Frames(1);
  EXPECT_EQ(ingame()->IngameState(), IS::Ingame_GameOver);
  EXPECT_FALSE(ingame()->IsRevived());
}

TEST_F(PayoutTest, ARevivePayoutAfterTheOfferEndedIsDropped) {
  BuildIngame(1);
  ASSERT_TRUE(RunUntil([&] { return ingame()->IngameState() == IS::Ingame_Revive; }, 3.0));
  ShowAndClose(RewardedAdTarget::REVIVE_PLAYER, true);
  // Falls between the report and the frame that hands it over, so the payout finds the game over
  // and must not bring the player back. The trace must then hold one dropped line and no paid
  // line.
  ingame()->GameOver();  // the offer ran out (or was declined) before the outcome was handed over
  RunFor(1.0);
  EXPECT_EQ(ingame()->IngameState(), IS::Ingame_GameOver);
  EXPECT_FALSE(ingame()->IsRevived());
  EXPECT_FALSE(ads().IsCalledback());
  const auto dropped = AdTraceLines("dropped");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].value("target", ""), "REVIVE_PLAYER");
  EXPECT_TRUE(AdTraceLines("paid").empty());
}

// Both outcomes need the in-game manager, one to revive and one to end the attempt, so each leaves
// a dropped line when there is none.
TEST_F(PayoutTest, APayoutWithNoIngameSceneIsDroppedSafely) {
  ASSERT_EQ(ingame(), nullptr);
  ShowAndClose(RewardedAdTarget::REVIVE_PLAYER, true);
  Frames(1);
  ShowAndClose(RewardedAdTarget::REVIVE_PLAYER, false);
  Frames(1);
  EXPECT_FALSE(ads().IsCalledback());
  EXPECT_EQ(AdTraceLines("dropped").size(), 2u);
}

TEST_F(AdManagerTest, TheBannerIsRequestedAtStartUpFromTheConfiguredNetwork) {
  AddHolder({}, {}, BannerAdType::AD_UNIT_NETWORK);
  StartNetworks();
  // The two frames of StartNetworks and these 24 make about 0.43 seconds, short of the half-second
  // delay; the next 12 pass it.
  RunFor(0.4);
  EXPECT_TRUE(adUnitSdk.banners.empty()) << "waits delayTimeWhenShowingBannerAd";
  RunFor(0.2);
  ASSERT_EQ(adUnitSdk.banners.size(), 1u);
  EXPECT_EQ(adUnitSdk.banners[0]->adUnitId, "qm-test/1000000001");
  EXPECT_EQ(adUnitSdk.banners[0]->position, AdPosition::Bottom);
  EXPECT_EQ(adUnitSdk.banners[0]->loads, 1);
  EXPECT_EQ(placementSdk.Count("banner_load") + placementSdk.Count("banner_show"), 0);

  // The first holder has to go before a second one with the other banner network is added.
  DestroyImmediate(holderObject);
  AddHolder({}, {}, BannerAdType::PLACEMENT_NETWORK);
  placementSdk.bannerLoaded = true;
  RunFor(0.6);
  EXPECT_EQ(placementSdk.Count("banner_show", "Banner_Android"), 1);
  EXPECT_EQ(placementSdk.bannerPosition, PlacementBannerPosition::BOTTOM_CENTER);
}

}  // namespace
}  // namespace Quillmoor::testing
