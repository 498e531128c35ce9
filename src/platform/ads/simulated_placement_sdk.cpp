// SimulatedPlacementSdk: a queue of timed steps and listener calls, worked off in Tick. Every
// entry remembers the tick it was queued in, so nothing queued during a call runs inside it.
#include "platform/ads/simulated_placement_sdk.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace Quillmoor {

// Plays a placement network on one thread, with a list of timed entries in place of a worker.
// Load, Show and Initialize queue their answers through Later, and Tick runs the entries that are
// due, earliest first. Each entry carries the object it will call, so that RemoveListener can
// withdraw it. A full-screen placement goes from loading to ready and is used up by Show, while
// listeners that asked during the load wait in its waiters list.
bool IsPlacementGameId(const std::string& gameId) {
  // isdigit is undefined for negative values, which a plain char can hold, hence the cast.
  return gameId.size() == 7 &&
         std::all_of(gameId.begin(), gameId.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

SimulatedPlacementSdk::SimulatedPlacementSdk(const SimulatedNetworkSettings& settings,
                                             const PlacementCatalogue& placements, AdScreen& screen,
                                             std::uint64_t seed)
    : settings_(settings), catalogue_(placements), screen_(screen), random_(seed) {}

void SimulatedPlacementSdk::Tick(double realTime) {
  now_ = std::max(now_, realTime);
  ++tick_;
  for (;;) {
    // Earliest due entry queued before this tick; entries are few, a scan is enough.
    auto next = pending_.end();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
      // An entry queued during tick 8 carries 8 and is passed over until tick 9, even with no
      // delay. Without this test, a listener that reloads on each failure could keep the loop
      // going for ever.
      if (it->tick >= tick_ || it->due > now_) continue;
      if (next == pending_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
    }
    if (next == pending_.end()) return;
    // Taken out and erased before the call, because run may add entries through Later or remove
    // some through RemoveListener. The scan starts afresh afterwards for the same reason.
    std::function<void()> run = std::move(next->run);
    pending_.erase(next);
    if (run) run();
  }
}

// Counts loads actually started: a call that joins a running load, finds the ad ready or is
// rejected does not add to it.
int SimulatedPlacementSdk::LoadRequestCount(const std::string& placementId) const {
  const Kind kind = KindOf(placementId);
  if (kind == Kind::Interstitial) return interstitial_.requests;
  if (kind == Kind::Rewarded) return rewarded_.requests;
  if (kind == Kind::Banner) return banner_.requests;
  return 0;
}

void SimulatedPlacementSdk::Initialize(const std::string& gameId, bool testMode,
                                       IPlacementInitializationListener* listener) {
  gameId_ = gameId;
  testMode_ = testMode;
  const double delay = initialized_ ? 0.0 : settings_.initLatency;
  Later(delay, ListenerObject(listener), [this, listener, gameId] {
    if (!IsPlacementGameId(gameId)) {
      if (listener) listener->OnInitializationFailed(PlacementInitializationError::INVALID_ARGUMENT, "Invalid game identifier.");
      return;
    }
    initialized_ = true;
    if (listener) listener->OnInitializationComplete();
  });
}

void SimulatedPlacementSdk::Load(const std::string& placementId, IPlacementLoadListener* listener) {
  const Kind kind = KindOf(placementId);
  const void* who = ListenerObject(listener);
  if (kind != Kind::Interstitial && kind != Kind::Rewarded) {
    Later(0.0, who, [listener, placementId] {
      if (listener) listener->OnAdFailedToLoad(placementId, PlacementLoadError::INVALID_ARGUMENT, "No such placement.");
    });
    return;
  }
  if (!initialized_) {
    Later(0.0, who, [listener, placementId] {
      if (listener) listener->OnAdFailedToLoad(placementId, PlacementLoadError::INITIALIZE_FAILED, "Not initialised.");
    });
    return;
  }
  Placement& p = *Find(placementId);
  // A ready ad stays ready until it is shown, so asking again only repeats the good news.
  if (p.ready) {
    Later(0.0, who, [listener, placementId] {
      if (listener) listener->OnAdLoaded(placementId);
    });
    return;
  }
  // A listener is listed once however often it asks, and a null one is left out, which lets
  // FinishLoad call each waiter unchecked.
  if (listener && std::find(p.waiters.begin(), p.waiters.end(), listener) == p.waiters.end()) p.waiters.push_back(listener);
  if (p.loading) return;  // joins the load in flight
  p.loading = true;
  ++p.requests;
  // Queued with no listener, so removing one listener does not cancel the load for the others.
  Later(Simulation(kind).loadLatency, nullptr, [this, placementId] { FinishLoad(placementId); });
}

void SimulatedPlacementSdk::FinishLoad(const std::string& placementId) {
  Placement& p = *Find(placementId);
  // Both flags are settled before any listener is called, so one that calls Load again after a
  // failure starts a new load instead of joining the finished one.
  p.loading = false;
  p.ready = DrawFill(Simulation(KindOf(placementId)).fillRate);
  // Listeners may load again from inside their call: hand them a copy.
  std::vector<IPlacementLoadListener*> waiters = std::move(p.waiters);
  p.waiters.clear();
  // Kept apart from p.ready, which a listener can clear by calling Show; the remaining waiters
  // still hear that the load succeeded.
  const bool ready = p.ready;
  for (IPlacementLoadListener* l : waiters) {
    if (ready) {
      l->OnAdLoaded(placementId);
    } else {
      l->OnAdFailedToLoad(placementId, PlacementLoadError::NO_FILL, "No fill.");
    }
  }
}

void SimulatedPlacementSdk::Show(const std::string& placementId, IPlacementShowListener* listener) {
  const Kind kind = KindOf(placementId);
  const void* who = ListenerObject(listener);
  // The message is captured as a bare pointer and read in a later tick, so callers must pass
  // string literals.
  auto fail = [&](PlacementShowError error, const char* message) {
    Later(0.0, who, [listener, placementId, error, message] {
      if (listener) listener->OnAdShowFailure(placementId, error, message);
    });
  };
  if (!initialized_) return fail(PlacementShowError::NOT_INITIALIZED, "Not initialised.");
  if (kind != Kind::Interstitial && kind != Kind::Rewarded) return fail(PlacementShowError::INVALID_ARGUMENT, "No such placement.");
  Placement& p = *Find(placementId);
  if (!p.ready) return fail(PlacementShowError::NOT_READY, "Placement not ready.");
  if (screen_.IsShowing()) return fail(PlacementShowError::ALREADY_SHOWING, "Another ad is being shown.");

  AdPresentation ad;
  ad.network = kNetworkLabel;
  ad.format = kind == Kind::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial;
  ad.duration = kind == Kind::Rewarded ? settings_.rewardedDuration : settings_.interstitialDuration;
  ad.closableAfter = kind == Kind::Rewarded ? 0.0 : settings_.interstitialClosableAfter;
  // Cleared only after all the checks, so a refused Show leaves the loaded ad in place.
  p.ready = false;  // a shown ad is used up
  showListener_ = listener;
  screen_.Present(ad, nullptr, [this, placementId](bool watched) {
    // Read at the close: the listener may have gone while the ad was up.
    IPlacementShowListener* l = showListener_;
    showListener_ = nullptr;
    // From here RemoveListener can no longer find the listener in showListener_, but it finds this
    // entry by its tag.
    Later(0.0, ListenerObject(l), [l, placementId, watched] {
      if (l) l->OnAdShowComplete(placementId, watched ? ShowCompletionState::COMPLETED : ShowCompletionState::SKIPPED);
    });
  });
  Later(0.0, who, [listener, placementId] {
    if (listener) listener->OnAdShowStart(placementId);
  });
}

void SimulatedPlacementSdk::BannerLoad(const std::string& placementId) {
  // There is no listener to tell, so a call that cannot start a load does nothing. After a load
  // without a fill both flags are false and the next call tries again.
  if (KindOf(placementId) != Kind::Banner || !initialized_ || banner_.loading || banner_.ready) return;
  banner_.loading = true;
  ++banner_.requests;
  Later(settings_.banner.loadLatency, nullptr, [this] {
    banner_.loading = false;
    banner_.ready = DrawFill(settings_.banner.fillRate);
  });
}

void SimulatedPlacementSdk::BannerShow(const std::string& placementId) {
  if (KindOf(placementId) != Kind::Banner || !banner_.ready) return;
  // The standard 320 x 50 banner, scaled to a 360-wide portrait screen.
  const float scale = screen_.screenSize().x / 360.0f;
  // A screen 1080 wide gives a scale of 3 and a banner of 960 x 150.
  const AdSize size{static_cast<int>(std::lround(320.0f * scale)), static_cast<int>(std::lround(50.0f * scale))};
  const AdPosition where = bannerPosition_ == PlacementBannerPosition::TOP_CENTER ? AdPosition::Top : AdPosition::Bottom;
  screen_.ShowBanner(kNetworkLabel, where, size);
}

void SimulatedPlacementSdk::BannerHide() { screen_.HideBanner(kNetworkLabel); }

void SimulatedPlacementSdk::RemoveListener(const void* listenerObject) {
  // Internal steps such as FinishLoad are queued with a null listener; letting null through would
  // erase them and leave their placements loading for good.
  if (!listenerObject) return;
  // Compared by whole object, since one object can sit behind several interfaces at different
  // addresses. The stored pointers are followed to find it, so the call must come before the
  // listener is destroyed.
  if (ListenerObject(showListener_) == listenerObject) showListener_ = nullptr;
  std::erase_if(pending_, [&](const Pending& p) { return p.listener == listenerObject; });
  for (Placement* p : {&interstitial_, &rewarded_}) {
    std::erase_if(p->waiters, [&](IPlacementLoadListener* l) { return ListenerObject(l) == listenerObject; });
  }
}

SimulatedPlacementSdk::Kind SimulatedPlacementSdk::KindOf(const std::string& placementId) const {
  if (placementId == catalogue_.interstitial) return Kind::Interstitial;
  if (placementId == catalogue_.rewarded) return Kind::Rewarded;
  if (placementId == catalogue_.banner) return Kind::Banner;
  return Kind::Unknown;
}

// Null only for a name outside the catalogue; Load and Show rule that out before they dereference
// the result.
SimulatedPlacementSdk::Placement* SimulatedPlacementSdk::Find(const std::string& placementId) {
  switch (KindOf(placementId)) {
    case Kind::Interstitial: return &interstitial_;
    case Kind::Rewarded: return &rewarded_;
    case Kind::Banner: return &banner_;
    case Kind::Unknown: break;
  }
  return nullptr;
}

const AdFormatSimulation& SimulatedPlacementSdk::Simulation(Kind kind) const {
  if (kind == Kind::Rewarded) return settings_.rewarded;
  if (kind == Kind::Banner) return settings_.banner;
  return settings_.interstitial;
}

// The delay counts from the time of the latest Tick, not from the moment of the call. Equal due
// times run in the order queued, by way of nextOrder_.
void SimulatedPlacementSdk::Later(double delay, const void* listener, std::function<void()> fn) {
  pending_.push_back(Pending{now_ + delay, nextOrder_++, tick_, listener, std::move(fn)});
}

bool SimulatedPlacementSdk::DrawFill(double fillRate) {
  if (fillRate >= 1.0) return true;
  if (fillRate <= 0.0) return false;
  // Dividing by 2 to the 32nd keeps a 32-bit draw below 1, so with a rate of 0.5 a draw of
  // 2147483648 gives exactly 0.5 and does not fill.
  return static_cast<double>(random_.NextU32()) / 4294967296.0 < fillRate;
}

}  // namespace Quillmoor
