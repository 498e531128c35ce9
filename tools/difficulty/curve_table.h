// The difficulty curve from many trials: one row per level (what the tower holds and how each
// strategy fared), the table a designer reads, and the curve's targets, each unmet one named with
// its gap. Plain functions over results; nothing here plays.
#pragma once

#include <string>
#include <vector>

#include "gameplay/level_configuration.h"
#include "level_trial.h"

namespace Quillmoor::difficulty {

struct StrategyFigures {
  int trials = 0;
  int wins = 0;
  int timeouts = 0;
  double medianWinSeconds = 0.0;  // 0 without a win
  double WinRate() const { return trials ? static_cast<double>(wins) / trials : 0.0; }
};

struct LevelRow {
  int level = 0;
  int record = -1;           // index of the record serving the level, -1 for none
  int medianRings = 0;
  double deadlyShare = 0.0;  // deadly segments over all segments, over the trials
  int minLimit = 0;          // the countdown's whole seconds, as drawn from the record
  int maxLimit = 0;
  StrategyFigures figures[kStrategyCount];  // in the order of kStrategies
  int longestImmortalRun = 0;  // over every strategy and seed
  int holdImmortalToPlatform = 0;  // held balls (hold, hold-late) that immortal mode carried to the platform
  const StrategyFigures& Of(Strategy s) const { return figures[static_cast<int>(s)]; }
};

// The record serving `level` (the first whose range holds it), or -1.
int RecordFor(const std::vector<LevelConfiguration>& records, int level);

// Rows in level order, one per level that has trials.
std::vector<LevelRow> Summarise(const std::vector<TrialResult>& trials, const std::vector<LevelConfiguration>& records);

// A Markdown table of the rows.
std::string FormatTable(const std::vector<LevelRow>& rows);

// Every target of the curve that the rows (or the records' ranges) miss, one line each with the
// gap; empty when all are met. Targets about levels that were not measured are not judged.
std::vector<std::string> CurveGaps(const std::vector<LevelRow>& rows, const std::vector<LevelConfiguration>& records);

}  // namespace Quillmoor::difficulty
