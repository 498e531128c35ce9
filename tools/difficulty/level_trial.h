// One headless attempt at one level with a fixed way of playing, for measuring the difficulty
// curve: the Ingame scene from the given records, no services (so no music is built, no ad is
// ready and a death ends the attempt), no window, 60 frames a second from a fixed seed. The same
// seed builds the same tower for every strategy, so strategies are compared on equal towers.
// Relies on the Ingame scene data, the autoplay bot and the engine's shared random source, input
// and singletons: one trial at a time per process.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "gameplay/level_configuration.h"

namespace Quillmoor::difficulty {

enum class Strategy {
  Hold,  // press at the start and never release
  Bot,   // the --autoplay bot
  Slow,  // the bot, its presses and releases reaching the game a quarter of a second late
  HoldLate,  // the bot until its first press (after a bounce, or at the first safe moment), then held for good
};
inline constexpr Strategy kStrategies[] = {Strategy::Hold, Strategy::Bot, Strategy::Slow, Strategy::HoldLate};
inline constexpr int kStrategyCount = static_cast<int>(std::size(kStrategies));
std::string_view ToString(Strategy s);
std::optional<Strategy> StrategyFromString(std::string_view name);

// Frames between the slow bot's decision and the finger acting on it (a person's reaction).
inline constexpr int kSlowDelayFrames = 15;

struct TrialOptions {
  // Thrown segments under physics, as in the game. Play does not depend on them (the ball moves by
  // its own rule and only standing rings count), so the tool leaves them out unless asked.
  bool physics = false;
  // How far ahead the slow bot predicts the held ball (frames).
  int slowLookAheadFrames = kSlowDelayFrames + 1;
};

struct TrialResult {
  int level = 0;
  std::uint64_t seed = 0;
  Strategy strategy = Strategy::Hold;
  bool started = false;   // play began (a level no record covers never starts)
  bool won = false;
  bool timedOut = false;  // lost because the countdown ran out, not on a deadly segment
  double seconds = 0.0;   // game time from the start of play to its end
  float timeLimit = 0.0f;
  int rings = 0;
  int segments = 0;
  int deadlySegments = 0;
  int longestImmortalRun = 0;    // most rings smashed in one stretch of immortal mode
  bool immortalToPlatform = false;  // the level was completed while immortal mode was on
};

// The index-th seed of a level's trials: every level has towers of its own, so levels that share a
// record are not the same draws.
inline std::uint64_t TrialSeed(std::uint64_t first, int level, int index) {
  return first + static_cast<std::uint64_t>(index) + 1000003ull * static_cast<std::uint64_t>(level);
}

// Plays `level` (built through the scene's testing level, so nothing is saved) until the attempt
// ends or the time limit is long past.
TrialResult PlayTrial(const std::vector<LevelConfiguration>& records, int level, std::uint64_t seed, Strategy strategy,
                      const TrialOptions& options = {});

}  // namespace Quillmoor::difficulty
