// SimulatedAds: ownership of the ad platform and its per-frame order.
#include "platform/ads/simulated_ads.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "platform/ads/ad_sdks.h"

namespace Quillmoor {

// Joins the two simulated networks, the ad screen and the dispatcher into one engine system.
// Attach registers it and publishes the parts through AdSdks, PollInput drives them in a fixed
// order, and Detach withdraws them.
SimulatedAds::SimulatedAds(const SimulatedAdsConfig& config)
    : screen_(config.screenSize),
      adUnit_(config.adUnit, screen_, dispatcher_, config.seed),
      placement_(config.placement, config.placements, screen_, config.seed ^ 0x5DEECE66Dull) {}

SimulatedAds::~SimulatedAds() { Detach(); }

void SimulatedAds::Attach(Engine& engine, const EngineSystem* before) {
  Detach();
  engine_ = &engine;
  if (before) {
    engine.InsertSystemBefore(*this, *before);
  } else {
    engine.AddSystem(*this);
  }
  // The first PollInput measures from here, so time before attaching does not count.
  lastRealTime_ = engine.realTime();
  screen_.SetPauseHandler([&engine](bool paused) { engine.SetPaused(paused, Engine::PauseSource::Overlay); });
  AdSdks::Install(&adUnit_, &placement_, &screen_);
}

void SimulatedAds::Detach() {
  if (!engine_) return;
  // Created before the engine, this usually outlives it: only a live engine is told.
  if (Engine::HasCurrent() && &Engine::Current() == engine_) engine_->RemoveSystem(*this);
  engine_ = nullptr;
  screen_.SetPauseHandler(nullptr);
  // Another set installed since then stays in place.
  if (AdSdks::AdUnit() == &adUnit_) AdSdks::Uninstall();
}

void SimulatedAds::PollInput() {
  if (!engine_) return;
  const double now = engine_->realTime();
  AdPointer pointer;
  pointer.down = Input::GetPointerDown();
  pointer.up = Input::GetPointerUp();
  pointer.position = Input::PointerPosition();
  // The screen goes first: events queued by an ad ending here are due in the Advance below.
  screen_.Update(now - lastRealTime_, pointer);
  lastRealTime_ = now;
  adUnit_.Advance(now);
  // Placement callbacks and posted actions wait out a pause; the screen above keeps running, so an
  // ad can still end.
  if (engine_->paused()) return;
  placement_.Tick(now);
  dispatcher_.RunPending();
}

}  // namespace Quillmoor
