// PlayTrial: a fresh engine per attempt, the finger of the chosen strategy, and a frame-by-frame
// count of the rings standing, so that smashes made under immortal mode are told apart.
#include "level_trial.h"

#include <array>
#include <memory>

#include "builders/ingame_scene.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/storage/preference_store.h"
#include "gameplay/autoplay_bot.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/player_controller.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "progression/preference_keys.h"
#include "scene/pool_manager.h"

namespace Quillmoor::difficulty {
namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr glm::vec2 kFinger{270.0f, 480.0f};
// Play starts 0.15 s after the level is built; a level that has not started by then never will.
constexpr double kStartWithin = 2.0;
// An attempt ends by itself when the countdown runs out; this only guards against one that does not.
constexpr double kPastTheLimit = 5.0;

void Finger(bool down) { Input::Queue({down ? PointerEventKind::Down : PointerEventKind::Up, kFinger}); }

int StandingRings() {
  int n = 0;
  for (const StackController* ring : PoolManager::Instance()->ListStackController()) {
    n += ring->gameObject().activeSelf() && !ring->IsShattered();
  }
  return n;
}

void CountTower(TrialResult& r) {
  for (const StackController* ring : PoolManager::Instance()->ListStackController()) {
    if (!ring->gameObject().activeSelf()) continue;
    ++r.rings;
    for (const StackPartController* part : ring->stackPartControllers) {
      ++r.segments;
      r.deadlySegments += part->IsDeadlyPart();
    }
  }
}

// The bot decides after each frame's updates; the finger carries out the decision made
// kSlowDelayFrames frames earlier (released until then).
class DelayedFinger {
 public:
  void AfterFrame(const AutoplayBot& bot) {
    decisions_[static_cast<std::size_t>(frame_ % kLine)] = bot.holding();
    const long due = frame_ - kSlowDelayFrames;
    const bool hold = due >= 0 && decisions_[static_cast<std::size_t>(due % kLine)];
    ++frame_;
    // Drops what the bot queued this frame; the pointer then follows the late decision alone.
    InputSystem::Reset();
    Finger(hold);
  }

 private:
  static constexpr long kLine = kSlowDelayFrames + 1;
  std::array<bool, kLine> decisions_{};
  long frame_ = 0;
};

// Up until the first landing the bot would hold through (the ring safe under the ball), down for
// good from then on. The bot holds while the ball is still high above a ring, so only its call at
// a landing counts as the moment to press.
class LatchedFinger {
 public:
  void AfterFrame(const AutoplayBot& bot, bool playing) {
    if (!pressed_ && playing && bot.holding() && LandsWithinAFrame()) pressed_ = true;
    InputSystem::Reset();
    Finger(pressed_);
  }

 private:
  // As the bot predicts it: would a held ball meet the ring below within the next frame?
  static bool LandsWithinAFrame() {
    const PlayerController* ball = PlayerController::Instance();
    const StackController* ring = PoolManager::Instance() ? PoolManager::Instance()->GetClosestStack() : nullptr;
    if (!ball || !ring) return true;
    const auto dt = static_cast<float>(kDt);
    const float bottom = ball->BottomY() + ball->CurrentJumpVel() * dt + 0.5f * ball->fallDownVelocity * dt * dt;
    return bottom - ring->GetTopYAxis() <= 0.1f;
  }
  bool pressed_ = false;
};

}  // namespace

std::string_view ToString(Strategy s) {
  switch (s) {
    case Strategy::Hold: return "hold";
    case Strategy::Bot: return "bot";
    case Strategy::Slow: return "slow";
    case Strategy::HoldLate: return "hold-late";
  }
  return "?";
}

std::optional<Strategy> StrategyFromString(std::string_view name) {
  for (Strategy s : kStrategies) {
    if (ToString(s) == name) return s;
  }
  return std::nullopt;
}

TrialResult PlayTrial(const std::vector<LevelConfiguration>& records, int level, std::uint64_t seed, Strategy strategy,
                      const TrialOptions& options) {
  TrialResult r;
  r.level = level;
  r.seed = seed;
  r.strategy = strategy;

  Random::Seed(seed);
  InputSystem::Reset();
  // Declared in this order so that the store and input outlive the engine's scenes, and the store's
  // registration goes last.
  struct Unregister {
    ~Unregister() { PreferenceStore::SetInstance(nullptr); }
  } unregister;
  PreferenceStore prefs;
  PreferenceStore::SetInstance(&prefs);
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  InputSystem input;
  Engine engine;
  engine.AddSystem(input);
  std::unique_ptr<PhysicsWorld> physics;
  if (options.physics) physics = std::make_unique<PhysicsWorld>(engine);

  IngameSceneOptions scene;
  scene.levels = records;
  scene.testingLevel = level;
  scene.autoplay = strategy != Strategy::Hold;
  BuildIngameScene(engine.activeScene(), scene);
  AutoplayBot* bot = nullptr;
  if (GameObject* o = engine.activeScene().FindObject("Autoplay")) bot = o->GetComponent<AutoplayBot>();
  // A late finger is only any good to a player who looks as far ahead as the finger lags.
  if (bot && strategy == Strategy::Slow) bot->lookAheadFrames = options.slowLookAheadFrames;
  if (strategy == Strategy::Hold) Finger(true);
  DelayedFinger late;
  LatchedFinger latched;
  const auto afterFrame = [&](bool playing) {
    if (!bot) return;
    if (strategy == Strategy::Slow) late.AfterFrame(*bot);
    if (strategy == Strategy::HoldLate) latched.AfterFrame(*bot, playing);
  };

  const auto playing = [] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_Playing; };
  for (long f = 0; f < static_cast<long>(kStartWithin / kDt) && !playing(); ++f) {
    engine.RunFrame(kDt);
    afterFrame(playing());
  }
  IngameManager& game = *IngameManager::Instance();
  PlayerController& ball = *PlayerController::Instance();
  if (!playing()) return r;
  r.started = true;
  r.timeLimit = game.TotalTimeToComplete();
  CountTower(r);

  const double start = Time::GameTime();
  const long maxFrames = static_cast<long>((r.timeLimit + kPastTheLimit) / kDt);
  int standing = StandingRings(), run = 0;
  for (long f = 0; f < maxFrames && playing(); ++f) {
    // Immortal at the start of a frame: whatever the ball smashes in it is an immortal smash.
    const bool immortal = ball.IsImmortalMode();
    engine.RunFrame(kDt);
    afterFrame(true);
    const int now = StandingRings();
    if (immortal) {
      run += standing - now;
      if (run > r.longestImmortalRun) r.longestImmortalRun = run;
      if (game.IngameState() == IngameState::Ingame_CompleteLevel) r.immortalToPlatform = true;
    } else {
      run = 0;
    }
    standing = now;
  }
  r.seconds = Time::GameTime() - start;
  r.won = game.IngameState() == IngameState::Ingame_CompleteLevel;
  r.timedOut = !r.won && game.CurrentTime() <= 0.0f;
  return r;
}

}  // namespace Quillmoor::difficulty
