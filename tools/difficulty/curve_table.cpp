// Summaries, the table and the targets of the curve.
#include "curve_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

namespace Quillmoor::difficulty {
namespace {

// What the curve asks of the levels (the player learns on 1 and 2; a held finger stops winning by 15).
constexpr double kHoldAtFive = 0.5;
// These shares are met when equalled and missed only when exceeded: with 20 seeds at level 10, 2
// wins (10%) pass and 3 (15%) are reported.
constexpr double kHoldAtTen = 0.1;
// Levels 11 to 14 lie between the level 10 target and this one, and no held finger's win rate is
// judged there.
constexpr int kHoldNeverFrom = 15;
constexpr double kBotCompletes = 0.95;
constexpr int kBotLevelsUpTo = 200;
constexpr int kCountdownFrom = 20;
constexpr double kLimitOverBotMedian = 3.0;
// "Some levels": a tenth of the measured levels from 20 on see the slow bot run out of time.
constexpr double kSlowTimeoutLevels = 0.1;
constexpr int kImmortalNeverFinishesFrom = 10;
// Spans follow on from each other: RecordGaps starts each one at the level after the previous
// upTo, so they must stay in rising order.
struct Span {
  int upTo, maxLevels;
};
constexpr Span kRecordSpans[] = {{200, 10}, {1000, 25}};
// A person reacting a quarter second late still wins a fair share: the slow bot's wins over all
// measured levels of each band, the first levels most, never nothing further on.
struct SlowBand {
  int from, to;
  double wins;
};
// Both ends are inclusive and the bands do not overlap, so a trial counts towards one band at
// most; levels 1 and 2 belong to none.
constexpr SlowBand kSlowBands[] = {
    {3, 9, 0.6}, {10, 39, 0.35}, {40, 200, 0.2}, {201, std::numeric_limits<int>::max(), 0.1}};

double Median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The arguments reach snprintf as doubles, so fmt may only hold floating-point conversions, three
// at most; arguments it does not use are ignored. The result is cut at 255 characters.
std::string Format(const char* fmt, double a, double b = 0.0, double c = 0.0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b, c);
  return buf;
}

// The levers a player feels: the records' looks and music aside.
bool SameLevers(const LevelConfiguration& a, const LevelConfiguration& b) {
  if (a.minTimeToCompleteLevel != b.minTimeToCompleteLevel || a.maxTimeToCompleteLevel != b.maxTimeToCompleteLevel ||
      a.stackBreakToActiveImmortalMode != b.stackBreakToActiveImmortalMode ||
      a.immortalModeActiveTime != b.immortalModeActiveTime || a.minRotateSpeed != b.minRotateSpeed ||
      a.maxRotateSpeed != b.maxRotateSpeed || a.minRotateTime != b.minRotateTime || a.maxRotateTime != b.maxRotateTime ||
      a.listStackConfiguration.size() != b.listStackConfiguration.size()) {
    return false;
  }
  // The list sizes were compared above, so one index is valid in both. The deadly lists are
  // compared by what they hold, so equal lists in two separate records count as the same.
  for (std::size_t i = 0; i < a.listStackConfiguration.size(); ++i) {
    const StackConfiguration &x = a.listStackConfiguration[i], &y = b.listStackConfiguration[i];
    if (x.stackType != y.stackType || x.minStackAmount != y.minStackAmount || x.maxStackAmount != y.maxStackAmount ||
        x.initStackAngle != y.initStackAngle || x.angleUpdateAmount != y.angleUpdateAmount ||
        *x.listDeadlyPartIndex != *y.listDeadlyPartIndex) {
      return false;
    }
  }
  return true;
}

// Finds the longest run of neighbouring levels in each span that play alike, and reports it when
// it exceeds the span's maximum. Records that differ only outside SameLevers continue a run, so a
// copy of a record does not count as variety.
void RecordGaps(const std::vector<LevelConfiguration>& records, std::vector<std::string>& gaps) {
  int from = 1;
  for (const Span& span : kRecordSpans) {
    int runStart = from, longest = 0, longestAt = from;
    // Goes one level past the span so that the last run is closed too. A run crossing from level
    // 200 to 201 is therefore cut there and each piece is judged by its own span's maximum.
    for (int level = from + 1; level <= span.upTo + 1; ++level) {
      // Two neighbouring levels without a record both give -1 and stay in one run; going from a
      // record to none ends it. The check for both being at least 0 keeps -1 from being used as an
      // index.
      const int a = RecordFor(records, level - 1), b = RecordFor(records, level);
      const bool changes =
          level > span.upTo || (a != b && !(a >= 0 && b >= 0 && SameLevers(records[static_cast<std::size_t>(a)], records[static_cast<std::size_t>(b)])));
      if (!changes) continue;
      // Strictly longer, so the earliest of equally long runs is the one named. A run from level 1
      // with its first change at level 11 is 11 - 1 = 10 long, which the first span still allows.
      if (level - runStart > longest) {
        longest = level - runStart;
        longestAt = runStart;
      }
      runStart = level;
    }
    if (longest > span.maxLevels) {
      gaps.push_back("levels " + std::to_string(longestAt) + " to " + std::to_string(longestAt + longest - 1) +
                     " play one record (" + std::to_string(longest) + " levels; at most " +
                     std::to_string(span.maxLevels) + " wanted up to level " + std::to_string(span.upTo) + ")");
    }
    from = span.upTo + 1;
  }
}

}  // namespace

// maxLevel is exclusive: a record with minLevel 10 and maxLevel 20 serves 10 to 19. Where ranges
// overlap, the earlier record in the list wins.
int RecordFor(const std::vector<LevelConfiguration>& records, int level) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].minLevel <= level && level < records[i].maxLevel) return static_cast<int>(i);
  }
  return -1;
}

// Gathers the trials per level first and works out medians and shares only once all are in, so the
// trials may come in any order.
std::vector<LevelRow> Summarise(const std::vector<TrialResult>& trials, const std::vector<LevelConfiguration>& records) {
  struct Acc {
    std::vector<double> rings, winSeconds[kStrategyCount];
    long segments = 0, deadly = 0;
    LevelRow row;
  };
  // An ordered map, which is what puts the rows in level order.
  std::map<int, Acc> byLevel;
  for (const TrialResult& t : trials) {
    Acc& a = byLevel[t.level];
    a.row.level = t.level;
    a.rings.push_back(t.rings);
    a.segments += t.segments;
    a.deadly += t.deadlySegments;
    // The enum's value is the index into figures and winSeconds, so the strategies must stay
    // numbered from 0 without holes, in the order of kStrategies.
    const int s = static_cast<int>(t.strategy);
    StrategyFigures& f = a.row.figures[s];
    ++f.trials;
    f.wins += t.won;
    f.timeouts += t.timedOut;
    // Lost attempts add no time: the median tells how long a win takes, not how long an attempt
    // lasts.
    if (t.won) a.winSeconds[s].push_back(t.seconds);
    a.row.longestImmortalRun = std::max(a.row.longestImmortalRun, t.longestImmortalRun);
    a.row.holdImmortalToPlatform +=
        (t.strategy == Strategy::Hold || t.strategy == Strategy::HoldLate) && t.immortalToPlatform;
  }
  std::vector<LevelRow> rows;
  for (auto& [level, a] : byLevel) {
    LevelRow row = a.row;
    row.record = RecordFor(records, level);
    // Without a record both limits stay 0, and CurveGaps reports the level.
    if (row.record >= 0) {
      const LevelConfiguration& c = records[static_cast<std::size_t>(row.record)];
      // Times of 30 and 40 give limits 30 to 39; 30 and 30 give max(30, 29) = 30, a fixed limit.
      row.minLimit = c.minTimeToCompleteLevel;
      // The upper bound of the draw is never drawn unless it equals the lower.
      row.maxLimit = std::max(c.minTimeToCompleteLevel, c.maxTimeToCompleteLevel - 1);
    }
    // An even number of trials can have a median between two whole counts; lround takes 24.5 to
    // 25.
    row.medianRings = static_cast<int>(std::lround(Median(a.rings)));
    row.deadlyShare = a.segments ? static_cast<double>(a.deadly) / static_cast<double>(a.segments) : 0.0;
    for (int s = 0; s < kStrategyCount; ++s) row.figures[s].medianWinSeconds = Median(a.winSeconds[s]);
    rows.push_back(row);
  }
  return rows;
}

std::string FormatTable(const std::vector<LevelRow>& rows) {
  std::string out =
      "| level | record | rings | deadly | limit s | hold wins | hold-late wins | bot wins | bot s | slow wins | slow s | "
      "slow out of time | longest immortal run |\n"
      "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const LevelRow& r : rows) {
    auto wins = [&](Strategy s) {
      const StrategyFigures& f = r.Of(s);
      return std::to_string(f.wins) + "/" + std::to_string(f.trials);
    };
    // A dash keeps "never won" apart from a real time, since the median is 0 in that case.
    auto seconds = [&](Strategy s) { return r.Of(s).wins ? Format("%.1f", r.Of(s).medianWinSeconds) : std::string("-"); };
    const std::string limit = r.minLimit == r.maxLimit ? std::to_string(r.minLimit)
                                                       : std::to_string(r.minLimit) + "-" + std::to_string(r.maxLimit);
    // The cells must keep the order of the heading above; a new column needs its title, its
    // alignment mark and its cell.
    out += "| " + std::to_string(r.level) + " | " + std::to_string(r.record) + " | " + std::to_string(r.medianRings) +
           " | " + Format("%.0f%%", 100.0 * r.deadlyShare) + " | " + limit + " | " + wins(Strategy::Hold) + " | " +
           wins(Strategy::HoldLate) + " | " + wins(Strategy::Bot) + " | " + seconds(Strategy::Bot) + " | " +
           wins(Strategy::Slow) + " | " + seconds(Strategy::Slow) + " | " +
           std::to_string(r.Of(Strategy::Slow).timeouts) + " | " + std::to_string(r.longestImmortalRun) +
           (r.holdImmortalToPlatform ? " (" + std::to_string(r.holdImmortalToPlatform) + " to the platform)" : "") +
           " |\n";
  }
  return out;
}

// Judges each row on its own first, while adding up the totals for the targets that span many
// levels; those are checked after the loop, and the records' ranges last.
std::vector<std::string> CurveGaps(const std::vector<LevelRow>& rows, const std::vector<LevelConfiguration>& records) {
  std::vector<std::string> gaps;
  const std::string lvl = "level ";
  int botTrials = 0, botWins = 0, countdownLevels = 0, slowTimeoutLevels = 0;
  for (const LevelRow& r : rows) {
    const StrategyFigures &hold = r.Of(Strategy::Hold), &holdLate = r.Of(Strategy::HoldLate), &bot = r.Of(Strategy::Bot),
                          &slow = r.Of(Strategy::Slow);
    const std::string at = lvl + std::to_string(r.level) + ": ";
    if (r.record < 0) gaps.push_back(at + "no record serves it");
    if (holdLate.trials) {
      // Waiting for one bounce and then never letting go is the first trick a player tries.
      const double rate = holdLate.WinRate();
      if (r.level == 10 && rate > kHoldAtTen) {
        gaps.push_back(at + Format("hold-late wins %.0f%%, at most %.0f%% wanted", 100 * rate, 100 * kHoldAtTen));
      } else if (r.level >= kHoldNeverFrom && holdLate.wins > 0) {
        gaps.push_back(at + "hold-late wins " + std::to_string(holdLate.wins) + "/" + std::to_string(holdLate.trials) +
                       ", none wanted");
      }
    }
    if (r.level >= kImmortalNeverFinishesFrom && r.holdImmortalToPlatform > 0) {
      gaps.push_back(at + "immortal mode carried " + std::to_string(r.holdImmortalToPlatform) +
                     " held balls to the platform");
    }
    // The level conditions exclude one another, so a row yields at most one gap here.
    if (hold.trials) {
      const double rate = hold.WinRate();
      if (r.level <= 2 && hold.wins < hold.trials) {
        gaps.push_back(at + "hold wins " + std::to_string(hold.wins) + "/" + std::to_string(hold.trials) + ", every seed wanted");
      } else if (r.level == 5 && rate > kHoldAtFive) {
        gaps.push_back(at + Format("hold wins %.0f%%, at most %.0f%% wanted", 100 * rate, 100 * kHoldAtFive));
      } else if (r.level == 10 && rate > kHoldAtTen) {
        gaps.push_back(at + Format("hold wins %.0f%%, at most %.0f%% wanted", 100 * rate, 100 * kHoldAtTen));
      } else if (r.level >= kHoldNeverFrom && hold.wins > 0) {
        gaps.push_back(at + "hold wins " + std::to_string(hold.wins) + "/" + std::to_string(hold.trials) + ", none wanted");
      }
    }
    // Pooled over levels, so a hard level can be made up for by easy ones; the next check catches
    // a level the bot never wins, at any level measured.
    if (bot.trials && r.level <= kBotLevelsUpTo) {
      botTrials += bot.trials;
      botWins += bot.wins;
    }
    if (bot.trials && bot.wins == 0) gaps.push_back(at + "the bot never wins it");
    // Needing a win keeps the median from being the 0 that means none, which the ratio divides by.
    // A median of 12 s allows a limit up to 36 s; 40 s is reported as 3.33 times.
    if (r.level >= kCountdownFrom && bot.wins > 0 && r.maxLimit > kLimitOverBotMedian * bot.medianWinSeconds) {
      gaps.push_back(at + Format("limit %.0f s is %.2f times the bot's median %.1f s", r.maxLimit,
                                 r.maxLimit / bot.medianWinSeconds, bot.medianWinSeconds));
    }
    if (r.level >= kCountdownFrom && slow.trials) {
      // Counts levels, not attempts: one timeout among all the seeds is enough for a level to
      // count.
      ++countdownLevels;
      slowTimeoutLevels += slow.timeouts > 0;
    }
  }
  for (const SlowBand& band : kSlowBands) {
    int trials = 0, wins = 0;
    for (const LevelRow& r : rows) {
      if (r.level < band.from || r.level > band.to) continue;
      trials += r.Of(Strategy::Slow).trials;
      wins += r.Of(Strategy::Slow).wins;
    }
    // A band with no measured trials is skipped. With 20 seeds, levels 10 to 39 give 600 trials,
    // so 210 wins meet the 35% and 209 do not.
    if (trials && wins < band.wins * trials) {
      const std::string to = band.to == std::numeric_limits<int>::max() ? " on" : " to " + std::to_string(band.to);
      gaps.push_back(Format("the slow bot wins %.0f%% at levels ", 100.0 * wins / trials) + std::to_string(band.from) +
                     to + Format(", at least %.0f%% wanted", 100 * band.wins));
    }
  }
  if (botTrials && botWins < kBotCompletes * botTrials) {
    gaps.push_back(Format("the bot completes %.1f%% of its attempts at levels up to 200, %.0f%% wanted",
                          100.0 * botWins / botTrials, 100 * kBotCompletes));
  }
  // With levels 20 to 200 and 11 further ones measured there are 192 levels, so 19 fall short of
  // 19.2 and 20 are enough.
  if (countdownLevels && slowTimeoutLevels < kSlowTimeoutLevels * countdownLevels) {
    gaps.push_back("the slow bot runs out of time at " + std::to_string(slowTimeoutLevels) + " of " +
                   std::to_string(countdownLevels) + " levels from 20 on; a tenth wanted");
  }
  // Works from the records alone, so these gaps appear whichever levels were measured.
  RecordGaps(records, gaps);
  return gaps;
}

}  // namespace Quillmoor::difficulty
