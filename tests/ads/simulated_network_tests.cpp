// The two simulated networks and the ad screen on their own: latency and fill, the ad-unit SDK's
// own thread, the placement SDK's later-frame listener calls and joined loads, completion states,
// show failures, banners, and the overlay's close button.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "platform/ads/ad_screen.h"
#include "platform/ads/main_thread_dispatcher.h"
#include "platform/ads/simulated_ad_unit_sdk.h"
#include "platform/ads/simulated_placement_sdk.h"

namespace Quillmoor::testing {
namespace {

// Steps both simulated SDKs and the ad screen through time by hand, with no real waiting. The SDK
// clock (Advance or Tick) and the screen clock (Update) are separate: the first brings load and
// listener answers, the second runs an ad's countdown and takes its overlay down. A full show
// therefore goes through a load, an SDK step, Show, screen updates, PressClose, one more update
// and a last SDK step that delivers the close. Ad-unit callbacks arrive on the SDK's own thread,
// placement listeners inside a later Tick.
constexpr const char* kUnit = "qm-test/1000000003";

// Every load fills. Interstitials and banners take 1 s and rewarded ads 2 s, which is where the
// steps in the tests come from. An interstitial can be closed from 3 s and ends at 5 s, leaving a
// window in which closing counts as skipping.
SimulatedNetworkSettings Quick() {
  SimulatedNetworkSettings s;
  s.initLatency = 0.5;
  s.interstitial = {1.0, 1.0};
  s.rewarded = {1.0, 2.0};
  s.banner = {1.0, 1.0};
  s.interstitialDuration = 5.0;
  s.interstitialClosableAfter = 3.0;
  s.rewardedDuration = 10.0;
  return s;
}

// Runs the screen for `seconds` in steps, with no pointer.
void Watch(AdScreen& screen, double seconds) {
  // The small margin stops rounding from adding an extra step. For 1.0 the loop runs at 0, 0.25,
  // 0.5 and 0.75, four steps in all.
  for (double t = 0.0; t < seconds - 1e-9; t += 0.25) screen.Update(0.25, {});
}

class AdUnitSdkTest : public ::testing::Test {
 protected:
  explicit AdUnitSdkTest(SimulatedNetworkSettings s = Quick()) : sdk(s, screen, dispatcher, 42) {}

  // Loads a rewarded ad and waits for it on the SDK's clock.
  std::shared_ptr<RewardedAd> LoadRewarded(const std::string& id = kUnit) {
    std::shared_ptr<RewardedAd> out;
    std::optional<AdError> error;
    // The lambda writes to locals from the SDK's thread. That works because the answer comes
    // during the Advance below, before the locals are read or go away.
    sdk.LoadRewardedAd(id, {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
      out = std::move(ad);
      error = e;
    });
    // Exactly the rewarded latency in Quick(). A failed load returns null.
    now += 2.0;
    sdk.Advance(now);
    return out;
  }

  // The SDK is built from the screen and the dispatcher, so both must be declared before it;
  // members are constructed in this order and destroyed in reverse.
  AdScreen screen;
  MainThreadDispatcher dispatcher;
  SimulatedAdUnitSdk sdk;
  double now = 0.0;
};

TEST_F(AdUnitSdkTest, InitialisationAnswersOnTheSdksOwnThreadAfterItsLatency) {
  // Incremented on the SDK's thread and read on the test's.
  std::atomic<int> calls{0};
  std::thread::id where;
  sdk.Initialize([&] {
    where = std::this_thread::get_id();
    ++calls;
  });
  // Just short of the 0.5 s latency, so nothing may have happened yet.
  sdk.Advance(0.4);
  EXPECT_EQ(calls.load(), 0);
  EXPECT_FALSE(sdk.IsInitialized());
  sdk.Advance(0.5);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_NE(where, std::this_thread::get_id());
}

TEST_F(AdUnitSdkTest, LoadsAnswerAfterTheirLatency) {
  struct Case {
    const char* id;
    bool expectAd;
    // Compared only when no ad is expected, so the 0 in the first case is not checked.
    int expectCode;
  };
  // The rejected ids cover a missing slash and a slash followed by too few digits.
  for (const Case& c : {Case{kUnit, true, 0}, Case{"no-slash-here", false, kAdErrorInvalidRequest},
                        Case{"acct/12345", false, kAdErrorInvalidRequest}}) {
    SCOPED_TRACE(c.id);
    bool answered = false;
    std::shared_ptr<InterstitialAd> ad;
    std::optional<AdError> error;
    sdk.LoadInterstitialAd(c.id, {}, [&](std::shared_ptr<InterstitialAd> a, std::optional<AdError> e) {
      answered = true;
      ad = std::move(a);
      error = e;
    });
    // Peeks 0.9 s ahead without changing now, so the answer is then due at now + 1.0. A malformed
    // id is rejected after the same latency, not at once.
    sdk.Advance(now + 0.9);
    EXPECT_FALSE(answered);
    now += 1.0;
    sdk.Advance(now);
    ASSERT_TRUE(answered);
    EXPECT_EQ(ad != nullptr, c.expectAd);
    if (!c.expectAd) {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, c.expectCode);
    } else {
      EXPECT_TRUE(ad->CanShowAd());
    }
  }
}

TEST(AdUnitSdkFill, LoadsFillWithTheConfiguredRate) {
  for (const double rate : {0.0, 0.3, 1.0}) {
    SimulatedNetworkSettings s = Quick();
    s.rewarded.fillRate = rate;
    AdScreen screen;
    MainThreadDispatcher dispatcher;
    SimulatedAdUnitSdk sdk(s, screen, dispatcher, 7);
    std::atomic<int> filled{0}, noFill{0};
    // All 400 loads are requested at clock 0, so the single Advance to 2.0 answers them together.
    for (int i = 0; i < 400; ++i) {
      sdk.LoadRewardedAd(kUnit, {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
        if (ad) ++filled;
        if (e && e->code == kAdErrorNoFill) ++noFill;
      });
    }
    sdk.Advance(2.0);
    // Loads that end with any other error, or with no answer, would make this sum fall short.
    EXPECT_EQ(filled + noFill, 400);
    // At a rate of 0.3 about 120 fills are expected and 80 to 160 accepted, more than four
    // standard deviations either way.
    EXPECT_NEAR(filled.load(), rate * 400, 40) << rate;
  }
}

TEST_F(AdUnitSdkTest, ARewardedAdRewardsWhenWatchedToTheEndThenClosesOnTheSdkThread) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "closed early");
    // Each pass needs its own ad, because showing one uses it up.
    auto ad = LoadRewarded();
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    ad->OnAdFullScreenContentClosed([&] {
      events.push_back("closed");
      threads.push_back(std::this_thread::get_id());
    });
    ad->Show([&](const Reward&) {
      events.push_back("reward");
      threads.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(screen.IsShowing());
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_EQ(screen.current().format, AdFormat::Rewarded);
    EXPECT_TRUE(screen.CloseAvailable()) << "a rewarded ad may be skipped at once";
    // 10 s is the full rewarded duration; 4 s ends early, so no reward is due.
    Watch(screen, watched ? 10.0 : 4.0);
    // The clock does not move here; the step gives the SDK's thread the chance to deliver what the
    // screen has reported so far.
    sdk.Advance(now);
    ASSERT_TRUE(screen.PressClose());
    // PressClose asks for the close, and the next Update takes the overlay down, even with no time
    // passing.
    screen.Update(0.0, {});
    EXPECT_FALSE(screen.IsShowing());
    sdk.Advance(now);  // by the SDK's next step the close has been raised
    EXPECT_EQ(events, watched ? (std::vector<std::string>{"reward", "closed"}) : std::vector<std::string>{"closed"});
    for (const auto& t : threads) EXPECT_NE(t, std::this_thread::get_id());
  }
}

TEST_F(AdUnitSdkTest, AnAdShowsOnceAndNeverOverAnotherAd) {
  auto first = LoadRewarded();
  auto second = LoadRewarded();
  std::vector<int> failures;
  second->OnAdFullScreenContentFailed([&](const AdError& e) { failures.push_back(e.code); });
  first->Show(nullptr);
  // The first ad still holds the screen, so this show fails and leaves the second ad loaded.
  second->Show(nullptr);
  sdk.Advance(now);
  EXPECT_EQ(failures, std::vector<int>{kAdErrorScreenBusy});
  EXPECT_TRUE(second->CanShowAd()) << "still loaded: it may be shown later";
  screen.PressClose();
  screen.Update(0.0, {});
  // The screen is free again, so this show works and uses the ad up. The repeat below then fails
  // as not ready, not as busy.
  second->Show(nullptr);
  screen.PressClose();
  screen.Update(0.0, {});
  second->Show(nullptr);
  sdk.Advance(now);
  EXPECT_EQ(failures, (std::vector<int>{kAdErrorScreenBusy, kAdErrorNotReady}));
  // A destroyed ad raises nothing more.
  auto third = LoadRewarded();
  int closed = 0;
  third->OnAdFullScreenContentClosed([&] { ++closed; });
  third->Show(nullptr);
  // Destroyed while on screen. The overlay can still be closed, but the close handler must stay
  // silent.
  third->Destroy();
  screen.PressClose();
  screen.Update(0.0, {});
  sdk.Advance(now);
  EXPECT_EQ(closed, 0);
}

TEST_F(AdUnitSdkTest, TheBannerShowsAtTheBottomOnceLoadedUntilHiddenOrDestroyed) {
  const AdSize size = sdk.AnchoredAdaptiveBannerSize(sdk.FullScreenWidth());
  EXPECT_EQ(size.width, 1080);
  auto banner = sdk.CreateBannerView("qm-test/1000000001", size, AdPosition::Bottom);
  banner->LoadAd({});
  sdk.Advance(0.9);
  EXPECT_FALSE(screen.BannerShown());
  sdk.Advance(1.0);
  // No Show call was needed: a loaded banner appears by itself.
  ASSERT_TRUE(screen.BannerShown());
  const AdRect r = screen.BannerRect();
  // The rectangle is measured from the top, so its lower edge meets the bottom of the 1920-high
  // screen.
  EXPECT_FLOAT_EQ(r.y + r.height, 1920.0f);
  EXPECT_FLOAT_EQ(r.width, 1080.0f);
  banner->Hide();
  EXPECT_FALSE(screen.BannerShown());
  banner->Show();
  EXPECT_TRUE(screen.BannerShown());
  banner.reset();  // destroyed with its view
  EXPECT_FALSE(screen.BannerShown());
}

// Placement network ---------------------------------------------------------------------------

// Records listener calls; fails the test if one arrives inside an SDK call.
class Listener : public IPlacementInitializationListener, public IPlacementLoadListener, public IPlacementShowListener {
 public:
  std::vector<std::string> calls;
  // Raised by the fixture's Inside for the length of an SDK call; Note fails the test if an event
  // arrives meanwhile.
  bool insideCall = false;
  // Runs after the event is noted, letting a test load again from within the listener call.
  std::function<void(const std::string&)> onLoaded;

  void Note(const std::string& s) {
    EXPECT_FALSE(insideCall) << s << " arrived inside the SDK call";
    calls.push_back(s);
  }
  void OnInitializationComplete() override { Note("init"); }
  void OnInitializationFailed(PlacementInitializationError, const std::string&) override { Note("init_failed"); }
  void OnAdLoaded(const std::string& id) override {
    Note("loaded " + id);
    if (onLoaded) onLoaded(id);
  }
  void OnAdFailedToLoad(const std::string& id, PlacementLoadError e, const std::string&) override {
    // The error is written as its numeric enum value, which is the digit at the end of the
    // expected strings.
    Note("load_failed " + id + " " + std::to_string(static_cast<int>(e)));
  }
  void OnAdShowFailure(const std::string& id, PlacementShowError e, const std::string&) override {
    Note("show_failed " + id + " " + std::to_string(static_cast<int>(e)));
  }
  void OnAdShowStart(const std::string& id) override { Note("start " + id); }
  void OnAdShowClick(const std::string& id) override { Note("click " + id); }
  void OnAdShowComplete(const std::string& id, ShowCompletionState s) override {
    Note(std::string("complete ") + id + (s == ShowCompletionState::COMPLETED ? " COMPLETED" : " SKIPPED"));
  }
};

class PlacementSdkTest : public ::testing::Test {
 protected:
  PlacementSdkTest() : sdk(Quick(), PlacementCatalogue{}, screen, 9) {}

  // Wraps SDK calls so that an answer given synchronously to the shared listener is caught.
  template <class Call>
  void Inside(Call call) {
    listener.insideCall = true;
    call();
    listener.insideCall = false;
  }
  // Takes an absolute time and stores it, so callers pass now plus a step. Calling sdk.Tick(now)
  // directly stands for another frame with no time passing.
  void TickTo(double t) {
    now = t;
    sdk.Tick(now);
  }
  void Initialize() {
    Inside([&] { sdk.Initialize("1234567", false, &listener); });
    // The initialisation latency in Quick(). The log is then cleared so tests start without the
    // "init" entry.
    TickTo(now + 0.5);
    listener.calls.clear();
  }
  void LoadRewarded() {
    Inside([&] { sdk.Load("Rewarded_Android", &listener); });
    // Long enough for the 2 s rewarded latency; the "loaded" entry is then dropped.
    TickTo(now + 2.0);
    listener.calls.clear();
  }

  AdScreen screen;
  SimulatedPlacementSdk sdk;
  Listener listener;
  double now = 0.0;
};

TEST_F(PlacementSdkTest, ListenersAreCalledInALaterFrameNeverInsideTheCall) {
  Inside([&] { sdk.Initialize("1234567", false, &listener); });
  TickTo(0.4);
  EXPECT_TRUE(listener.calls.empty());
  TickTo(0.5);
  EXPECT_EQ(listener.calls, std::vector<std::string>{"init"});
  // A listener that loads again from inside its call hears back in a later frame, not this one.
  int loads = 0;
  listener.onLoaded = [&](const std::string& id) {
    // Loads again after the first and second answers and stops at the third, so the chain ends.
    if (++loads < 3) Inside([&] { sdk.Load(id, &listener); });
  };
  Inside([&] { sdk.Load("Interstitial_Android", &listener); });
  // Initialised at 0.5 plus 1 s of interstitial latency. The load made inside the callback must
  // not be answered within this same Tick, hence a count of 1.
  TickTo(1.5);
  EXPECT_EQ(loads, 1);
  sdk.Tick(now);
  EXPECT_EQ(loads, 2) << "an already loaded placement answers at the next frame";
  sdk.Tick(now);
  EXPECT_EQ(loads, 3);
}

TEST_F(PlacementSdkTest, ALoadAskedForWhileOneIsInFlightJoinsIt) {
  Initialize();
  Listener other;
  Inside([&] {
    sdk.Load("Rewarded_Android", &listener);
    sdk.Load("Rewarded_Android", &listener);
    sdk.Load("Rewarded_Android", &other);
  });
  TickTo(now + 1.0);
  // Half way through the 2 s load. Joining does not restart the wait: the answer still comes 2 s
  // after the first request.
  Inside([&] { sdk.Load("Rewarded_Android", &listener); });
  TickTo(now + 1.0);
  EXPECT_EQ(sdk.LoadRequestCount("Rewarded_Android"), 1);
  // This listener asked three times and hears once; the other hears once as well.
  EXPECT_EQ(listener.calls, std::vector<std::string>{"loaded Rewarded_Android"});
  EXPECT_EQ(other.calls, std::vector<std::string>{"loaded Rewarded_Android"});
}

TEST_F(PlacementSdkTest, AShownAdCompletesWhenWatchedToTheEndAndIsSkippedWhenClosedEarly) {
  struct Case {
    const char* placement;
    double watchFor;
    bool closableBefore;  // close offered at 1 s
    const char* expected;
  };
  // Each placement is watched once to its full duration and once for less. The 3.5 s case falls
  // between the interstitial's closable time of 3 s and its end at 5 s.
  const Case cases[] = {
      {"Rewarded_Android", 10.0, true, "complete Rewarded_Android COMPLETED"},
      {"Rewarded_Android", 2.0, true, "complete Rewarded_Android SKIPPED"},
      {"Interstitial_Android", 5.0, false, "complete Interstitial_Android COMPLETED"},
      {"Interstitial_Android", 3.5, false, "complete Interstitial_Android SKIPPED"},
  };
  Initialize();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.placement) + " after " + std::to_string(c.watchFor));
    Inside([&] { sdk.Load(c.placement, &listener); });
    // Covers the slower of the two latencies, so one step serves both placements.
    TickTo(now + 2.0);
    listener.calls.clear();
    Inside([&] { sdk.Show(c.placement, &listener); });
    ASSERT_TRUE(screen.IsShowing());
    EXPECT_EQ(screen.current().network, SimulatedPlacementSdk::kNetworkLabel);
    // Delivers the start event, which Show itself must not raise.
    sdk.Tick(now);
    Watch(screen, 1.0);
    EXPECT_EQ(screen.CloseAvailable(), c.closableBefore);
    // One second has already been watched for the close check, so only the rest is added.
    Watch(screen, c.watchFor - 1.0);
    ASSERT_TRUE(screen.PressClose());
    screen.Update(0.0, {});
    EXPECT_FALSE(screen.IsShowing());
    // The overlay has gone, but the completion reaches the listener at this next Tick.
    sdk.Tick(now);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{std::string("start ") + c.placement, c.expected}));
    // A shown ad is used up: showing it again fails until it loads again.
    listener.calls.clear();
    sdk.Show(c.placement, &listener);
    sdk.Tick(now);
    EXPECT_EQ(listener.calls, std::vector<std::string>{std::string("show_failed ") + c.placement + " 1"});
  }
}

TEST_F(PlacementSdkTest, FailuresAreReportedToTheListener) {
  Inside([&] {
    sdk.Show("Rewarded_Android", &listener);
    sdk.Load("Rewarded_Android", &listener);
  });
  // Failures have no latency: a Tick at the same time reports them, in the order of the calls.
  sdk.Tick(0.0);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"show_failed Rewarded_Android 0", "load_failed Rewarded_Android 0"}));
  Initialize();
  Inside([&] {
    sdk.Load("Nowhere", &listener);
    sdk.Show("Nowhere", &listener);
  });
  sdk.Tick(now);
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"load_failed Nowhere 2", "show_failed Nowhere 2"}));
  listener.calls.clear();
  LoadRewarded();
  sdk.Show("Rewarded_Android", &listener);
  // Loading while another ad is on screen is allowed; it is the show below that gets refused.
  Inside([&] { sdk.Load("Interstitial_Android", &listener); });
  TickTo(now + 1.0);
  sdk.Show("Interstitial_Android", &listener);
  sdk.Tick(now);
  // Only the last entry is compared, since the rewarded start and the interstitial load were
  // logged before it.
  EXPECT_EQ(listener.calls.back(), "show_failed Interstitial_Android 3") << "another ad is up";
}

TEST(PlacementSdkInit, AGameIdentifierNotOfSevenDigitsFailsInitialisation) {
  AdScreen screen;
  SimulatedPlacementSdk sdk(Quick(), PlacementCatalogue{}, screen, 1);
  double now = 0.0;
  // Covers an empty id, six digits, eight digits, and seven characters with a letter among them.
  for (const char* id : {"", "123456", "12345678", "12a4567"}) {
    Listener l;
    sdk.Initialize(id, false, &l);
    // One SDK serves all the ids, so the clock keeps moving forward, and each attempt after a
    // failure gets its own answer.
    sdk.Tick(now += 1.0);
    EXPECT_EQ(l.calls, std::vector<std::string>{"init_failed"}) << id;
    EXPECT_FALSE(sdk.IsInitialized());
  }
}

TEST_F(PlacementSdkTest, ARemovedListenerHearsNothingMore) {
  Initialize();
  LoadRewarded();
  {
    Listener gone;
    // This listener has a running show and a pending load when it is removed, so both paths must
    // forget it.
    sdk.Show("Rewarded_Android", &gone);
    sdk.Load("Interstitial_Android", &gone);
    // Removing through the show interface also covers the load, because ListenerObject gives one
    // identity for the whole object. It must come before the scope ends and destroys the listener.
    sdk.RemoveListener(ListenerObject(static_cast<IPlacementShowListener*>(&gone)));
  }
  screen.PressClose();
  // Ends the show, which would otherwise report its completion to the destroyed listener.
  screen.Update(0.0, {});
  TickTo(now + 2.0);
  // Removal silences the listener but does not take back the load request.
  EXPECT_EQ(sdk.LoadRequestCount("Interstitial_Android"), 1);
}

TEST_F(PlacementSdkTest, TheBannerLoadsByPlacementAndShowsAsAStandardStrip) {
  sdk.BannerLoad("Banner_Android");
  // Well past the 1 s banner latency, so the banner is missing because the request was ignored,
  // not because it is late.
  TickTo(2.0);
  EXPECT_FALSE(sdk.BannerIsLoaded()) << "not initialised yet";
  Initialize();
  sdk.BannerLoad("Banner_Android");
  sdk.BannerLoad("Banner_Android");
  TickTo(now + 1.0);
  EXPECT_TRUE(sdk.BannerIsLoaded());
  // The request made before initialisation is not counted, and the second of the two later ones
  // joined the first.
  EXPECT_EQ(sdk.LoadRequestCount("Banner_Android"), 1);
  sdk.BannerSetPosition(PlacementBannerPosition::BOTTOM_CENTER);
  sdk.BannerShow("Banner_Android");
  ASSERT_TRUE(screen.BannerShown());
  const AdRect r = screen.BannerRect();
  EXPECT_FLOAT_EQ(r.width, 960.0f);
  EXPECT_FLOAT_EQ(r.height, 150.0f);
  // Centred on the 1080-wide screen: (1080 - 960) / 2 = 60. The strip rests on the bottom edge, so
  // its top is at 1920 - 150 = 1770.
  EXPECT_FLOAT_EQ(r.x, 60.0f);
  EXPECT_FLOAT_EQ(r.y, 1770.0f);
  sdk.BannerHide();
  EXPECT_FALSE(screen.BannerShown());
}

// The ad screen ------------------------------------------------------------------------------

TEST(AdScreenTest, TheCloseButtonTakesATapOnlyOnceShownAndTheOverlayGoesTheFrameAfter) {
  AdScreen screen;
  std::vector<bool> pauses;
  std::vector<bool> closes;
  // Called with true when an ad goes up and with false when its overlay goes.
  screen.SetPauseHandler([&](bool p) { pauses.push_back(p); });
  AdPresentation ad;
  ad.duration = 5.0;
  ad.closableAfter = 3.0;
  ASSERT_TRUE(screen.Present(ad, nullptr, [&](bool watched) { closes.push_back(watched); }));
  EXPECT_FALSE(screen.Present(ad, nullptr, nullptr)) << "one ad at a time";
  EXPECT_EQ(pauses, std::vector<bool>{true});
  EXPECT_EQ(screen.SecondsLeftShown(), 5);

  const glm::vec2 onClose = screen.CloseButtonRect().Centre();
  // A tap is a press followed by a release in the next update, both with no time passing, so the
  // countdown is not disturbed.
  auto tap = [&](glm::vec2 at) {
    screen.Update(0.0, {true, false, at});
    screen.Update(0.0, {false, true, at});
  };
  screen.Update(1.0, {});
  EXPECT_FALSE(screen.FindElement(AdScreen::kCloseButtonName));
  tap(onClose);
  screen.Update(0.0, {});
  EXPECT_TRUE(screen.IsShowing()) << "not closable before 3 s";
  // Brings the ad to 3.2 s, past the 3 s limit. The 1.8 s left are shown rounded up, as 2.
  screen.Update(2.2, {});
  EXPECT_EQ(screen.SecondsLeftShown(), 2);
  ASSERT_TRUE(screen.FindElement(AdScreen::kCloseButtonName));
  EXPECT_EQ(*screen.FindElement(AdScreen::kCloseButtonName), onClose);
  tap({100.0f, 1000.0f});  // a tap elsewhere does nothing
  screen.Update(0.0, {});
  EXPECT_TRUE(screen.IsShowing());
  screen.Update(0.0, {true, false, onClose});
  // Press and release must both land on the button.
  screen.Update(0.0, {false, true, {100.0f, 1000.0f}});  // dragged off the button: no close
  screen.Update(0.0, {});
  EXPECT_TRUE(screen.IsShowing());
  tap(onClose);
  EXPECT_TRUE(screen.IsShowing()) << "the overlay stays for the rest of the tap's frame";
  EXPECT_TRUE(closes.empty());
  // The close callback and the resume come with this update, not with the tap. It reports false
  // because the ad was closed before its 5 s were up.
  screen.Update(0.016, {});
  EXPECT_FALSE(screen.IsShowing());
  EXPECT_EQ(closes, std::vector<bool>{false});
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(AdScreenTest, TheCountdownReportsItsEndOnceAndACloseAfterItCountsAsWatched) {
  AdScreen screen;
  int finished = 0;
  std::vector<bool> closes;
  AdPresentation ad;
  ad.format = AdFormat::Rewarded;
  ad.duration = 2.0;
  screen.Present(ad, [&] { ++finished; }, [&](bool watched) { closes.push_back(watched); });
  screen.Update(1.5, {});
  // Half a second is left, rounded up to 1.
  EXPECT_EQ(screen.SecondsLeftShown(), 1);
  EXPECT_EQ(finished, 0);
  screen.Update(0.5, {});
  // Time running on past the end must not report the finish a second time.
  screen.Update(3.0, {});
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(screen.Finished());
  EXPECT_EQ(screen.SecondsLeftShown(), 0);
  EXPECT_TRUE(screen.IsShowing()) << "an ad that has ended waits for its close";
  screen.PressClose();
  screen.Update(0.0, {});
  // What counts is that the countdown had ended before the close, however long the overlay stayed
  // up afterwards.
  EXPECT_EQ(closes, std::vector<bool>{true});
}

}  // namespace
}  // namespace Quillmoor::testing
