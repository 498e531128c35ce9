// The soak run: the autoplay bot plays many levels of the whole game in one process (fixed seed),
// with the player's ways through it: the coins claimed at the end of each level, now and then
// doubled by a rewarded ad, a level run out of time every tenth level revived by a rewarded ad, the
// interstitials the ad rules bring, a daily reward and a ball bought every ten levels, and a trip
// through Home every 25. After each level it checks that the saved level moved on by exactly one
// (or stayed after a loss), that the coin balance equals the starting coins plus claims, ad
// payouts and daily rewards minus prices (every count-up ended), and, once warm, that resident
// memory and the live heap stay within a few MiB of what they were after the first levels.
// Usage: soak [--levels N] [--seed S] [--report-every K] [--data DIR]; exit status 1 on a failed check.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "gameplay/autoplay_bot.h"
#include "gameplay/ingame_manager.h"
#include "gameplay/service_access.h"
#include "live_heap.h"
#include "progression/character_container.h"
#include "progression/character_infor_controller.h"
#include "progression/coin_manager.h"
#include "progression/daily_reward_manager.h"
#include "progression/preference_keys.h"
#include "services/services_manager.h"
#include "soak_game.h"

namespace Quillmoor::soak {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;  // the sanitizer's quarantine makes resident memory meaningless
#else
constexpr bool kSanitized = false;
#endif

constexpr int kWarmLevels = 5;           // memory is compared with what it was after these
constexpr double kFlatMiB = 4.0;         // "flat": within this much of the warm figure
constexpr double kMiB = 1024.0 * 1024.0;

struct Options {
  int levels = 200;
  std::uint64_t seed = 20240607;
  int reportEvery = 20;
  std::string dataDir = QUILLMOOR_DATA_DIR;
};

struct Ledger {
  std::int64_t start = 0, claims = 0, adPayouts = 0, dailyRewards = 0, prices = 0;
  std::int64_t Expected() const { return start + claims + adPayouts + dailyRewards - prices; }
};

struct Memory {
  double rssMiB = 0.0;
  LiveHeap heap;
};

Memory Measure() {
  Memory m;
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  m.rssMiB = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMiB;
  m.heap = CurrentLiveHeap();
  return m;
}

class Soak {
 public:
  explicit Soak(const Options& options) : options_(options), game_(options.dataDir, options.seed) {}

  int Run() {
    for (const std::string& p : game_.problems()) std::fprintf(stderr, "soak: %s\n", p.c_str());
    if (!game_.problems().empty()) return 2;
    const auto wallStart = std::chrono::steady_clock::now();
    game_.prefs().SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
    game_.Start();
    ledger_.start = Coins().TotalCoins();
    if (!EnterPlayFromHome()) {
      Fail("the game did not get from Home into play");
      return 1;
    }

    const int maxAttempts = options_.levels * 2 + 20;
    while (completed_ < options_.levels) {
      if (++attempts_ > maxAttempts) {
        Fail("too many lost levels");
        return 1;
      }
      if (!PlayOneLevel()) return 1;
      if (completed_ > 0 && completed_ % options_.reportEvery == 0 && lastWasCompleted_) Report();
    }
    // The last claim's count-up ends, then the books close.
    game_.RunFor(2.0);
    if (!CoinsBalance("at the end")) return 1;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("soak: %d levels completed in %d attempts, %ld frames (%.0f s of play) in %.1f s; %d revives, %d doubled "
                "claims, %d daily rewards, %d balls bought, %d interstitials, %d rewarded ads watched\n",
                completed_, attempts_, game_.frames(), static_cast<double>(game_.frames()) * SoakGame::kDt, wall, revives_,
                doubled_, dailyRewards_, purchases_, game_.adsSeen().interstitialsClosed, game_.adsSeen().rewardedWatched);
    if (options_.levels >= 10 && (revives_ == 0 || doubled_ == 0 || game_.adsSeen().interstitialsClosed == 0)) {
      Fail("the run never met a revive, a doubled claim or an interstitial");
      return 1;
    }
    std::printf("soak: passed\n");
    return 0;
  }

 private:
  CoinManager& Coins() { return *ServicesManager::Instance()->CoinManager(); }
  IngameManager* Game() { return IngameManager::Instance(); }
  int SavedLevel() { return game_.prefs().GetInt(PreferenceKeys::PPK_SAVED_LEVEL, 1); }

  // Reports a failed check; false, so that checks can return it.
  bool Fail(const std::string& what) {
    std::fprintf(stderr, "soak: FAILED after %d completed levels (attempt %d, frame %ld): %s\n", completed_, attempts_,
                 game_.frames(), what.c_str());
    return false;
  }

  bool EnterPlayFromHome() {
    if (!game_.RunUntil([&] { return game_.Shown("PlayButton"); }, 5.0)) return false;
    game_.Click("PlayButton");
    return true;
  }

  // Takes the finger off the game until the level's time runs out: the ball bounces on the ring it
  // is on, and the offer to revive comes (a rewarded ad is ready by then).
  void MakeAMistake() {
    GameObject* botObject = game_.engine().activeScene().FindObject("Autoplay");
    AutoplayBot* bot = botObject ? botObject->GetComponent<AutoplayBot>() : nullptr;
    if (!bot) return;
    bot->SetEnabled(false);
    game_.RunUntil([&] { return Game()->IngameState() != IngameState::Ingame_Playing; }, 400.0);
    bot->SetEnabled(true);
  }

  bool PlayOneLevel() {
    if (!game_.RunUntil([&] { return Game() && Game()->IngameState() == IngameState::Ingame_Playing; }, 15.0)) {
      return Fail("a level did not start");
    }
    const int level = Game()->CurrentLevel();
    const int saved = SavedLevel();
    if (level != saved) return Fail("level " + std::to_string(level) + " started with " + std::to_string(saved) + " saved");

    bool mistakeDue = completed_ % 10 == 4 && mistakeLevel_ != level;
    for (;;) {
      if (mistakeDue) {
        MakeAMistake();
        mistakeLevel_ = level;
        mistakeDue = false;
      }
      if (!game_.RunUntil([&] { return Game()->IngameState() != IngameState::Ingame_Playing; }, 400.0)) {
        return Fail("level " + std::to_string(level) + " never ended");
      }
      if (Game()->IngameState() != IngameState::Ingame_Revive) break;
      // The offer: take it whenever the button comes.
      game_.RunUntil([&] { return game_.Shown("ReviveButton") || Game()->IngameState() != IngameState::Ingame_Revive; }, 3.0);
      if (!game_.Click("ReviveButton")) continue;  // the offer ran out: the attempt ends
      if (!game_.RunUntil([&] { return Game()->IngameState() != IngameState::Ingame_Revive; }, 15.0)) {
        return Fail("a watched revive ad did not end the offer");
      }
      if (Game()->IngameState() == IngameState::Ingame_Playing) ++revives_;
    }

    lastWasCompleted_ = Game()->IngameState() == IngameState::Ingame_CompleteLevel;
    const int expectedSaved = lastWasCompleted_ ? level + 1 : level;
    if (SavedLevel() != expectedSaved) {
      return Fail("after level " + std::to_string(level) + " the saved level is " + std::to_string(SavedLevel()) +
                    ", not " + std::to_string(expectedSaved));
    }
    if (lastWasCompleted_) ++completed_;

    // The ways on show once the level's coins are claimed (at once when there are none).
    const char* onwards = lastWasCompleted_ ? "NextLevelButton" : "ReplayLevelButton";
    if (!game_.RunUntil([&] { return game_.Shown(onwards) || game_.Shown("ClaimButton"); }, 6.0)) {
      return Fail(std::string("no ") + onwards + " and no claim button");
    }
    if (!CoinsBalance("at the end of level " + std::to_string(level))) return false;
    if (!CheckMemory(level)) return false;

    if (!ClaimCoins()) return false;
    if (!game_.RunUntil([&] { return game_.Shown(onwards); }, 3.0)) return Fail(std::string("no ") + onwards);
    // Count-ups of the balance must not overlap (each keeps the end it was given), as in play,
    // where a claim's count-up has long ended before the player reaches the reward or the shop.
    if (lastWasCompleted_ && completed_ % 10 == 0) {
      if (!SettleCoins("before the daily reward")) return false;
      ClaimDailyReward();
    }
    if (lastWasCompleted_ && completed_ % 10 == 5) {
      if (!SettleCoins("before a purchase")) return false;
      BuyABall();
    }
    if (lastWasCompleted_ && completed_ % 25 == 0) {
      if (!game_.Click("HomeButton") || !EnterPlayFromHome()) return Fail("the way through Home failed");
      return true;
    }
    if (!game_.Click(onwards)) return Fail(std::string("could not press ") + onwards);
    return true;
  }

  // Runs frames until the count-ups in flight have ended and the balance is what the books say.
  bool SettleCoins(const std::string& when) {
    CoinManager& coins = Coins();
    game_.RunUntil([&] { return coins.TotalCoins() == ledger_.Expected() && coins.SpendableCoins() == coins.TotalCoins(); },
                   2.0);
    return CoinsBalance(when);
  }

  // Every count-up has ended when this is asked: the last change is seconds old.
  bool CoinsBalance(const std::string& when) {
    CoinManager& coins = Coins();
    if (coins.TotalCoins() == ledger_.Expected() && coins.SpendableCoins() == coins.TotalCoins()) return true;
    return Fail("coins " + when + ": balance " + std::to_string(coins.TotalCoins()) + " (spendable " +
           std::to_string(coins.SpendableCoins()) + "), expected " + std::to_string(ledger_.Expected()) + " = " +
           std::to_string(ledger_.start) + " + claims " + std::to_string(ledger_.claims) + " + ads " +
           std::to_string(ledger_.adPayouts) + " + daily " + std::to_string(ledger_.dailyRewards) + " - prices " +
           std::to_string(ledger_.prices));
  }

  bool ClaimCoins() {
    CoinManager& coins = Coins();
    const int level = coins.CollectedCoins();  // the coins the level brought
    if (level <= 0) return true;
    if (!game_.RunUntil([&] { return game_.Shown("ClaimButton"); }, 3.0)) return Fail("no claim button");
    // Every third completed level, the rewarded ad doubles the level's coins before the claim.
    if (lastWasCompleted_ && completed_ % 3 == 1 && game_.Shown("DoubleCoinButton")) {
      game_.Click("DoubleCoinButton");
      const int doubled = level * 2;
      if (!game_.RunUntil([&] { return game_.AdShowing(); }, 3.0) ||
          !game_.RunUntil([&] { return !game_.AdShowing() && coins.CollectedCoins() == doubled; }, 15.0)) {
        return Fail("a watched double-coin ad did not double " + std::to_string(level) + " (now " +
                      std::to_string(coins.CollectedCoins()) + ")");
      }
      ++doubled_;
    }
    // The claim takes what the counter shows: the level's coins and what an ad added to them.
    const int claimed = coins.CollectedCoins();
    if (!game_.Click("ClaimButton")) return Fail("could not press the claim button");
    ledger_.claims += level;
    ledger_.adPayouts += claimed - level;
    return true;
  }

  // What the daily reward view does with a claim, a day after the last one.
  void ClaimDailyReward() {
    DailyRewardManager* daily = ServicesManager::Instance()->DailyRewardManager();
    if (!daily) return;
    Time::AdvanceLocalClock(DailyRewardManager::kRewardPeriodSeconds + 60);
    if (daily->TimeRemainsTillNextReward() != 0) return;
    const int amount = daily->GetCoinAmountOfCurrentDailyReward();
    daily->HandleClaimedCurrentDailyReward();
    Coins().AddTotalCoins(amount, 0.25f);
    ledger_.dailyRewards += amount;
    ++dailyRewards_;
  }

  // What the shop does: the first locked ball the balance covers, unlocked on a shop copy.
  void BuyABall() {
    CharacterContainer* balls = Services::Characters();
    if (!balls) return;
    for (int i = 0; i < balls->CharacterCount(); ++i) {
      const CharacterInforController* ball = balls->CharacterInforControllers()[static_cast<std::size_t>(i)];
      if (ball->IsUnlocked() || ball->CharacterPrice() > Coins().SpendableCoins()) continue;
      GameObject* copy = balls->InstantiateCharacter(i);
      if (!copy) return;
      copy->GetComponent<CharacterInforController>()->Unlock();
      ledger_.prices += ball->CharacterPrice();
      ++purchases_;
      return;
    }
  }

  bool CheckMemory(int level) {
    last_ = Measure();
    if (completed_ == kWarmLevels && lastWasCompleted_) warm_ = last_;
    if (completed_ <= kWarmLevels || warm_.heap.blocks == 0) return true;
    const double heapGrowth = static_cast<double>(last_.heap.bytes - warm_.heap.bytes) / kMiB;
    const double rssGrowth = last_.rssMiB - warm_.rssMiB;
    if (heapGrowth > kFlatMiB) {
      return Fail("live heap grew by " + std::to_string(heapGrowth) + " MiB since level " + std::to_string(kWarmLevels) +
                    " (at level " + std::to_string(level) + ")");
    }
    if (!kSanitized && rssGrowth > kFlatMiB) {
      return Fail("resident memory grew by " + std::to_string(rssGrowth) + " MiB since level " +
                    std::to_string(kWarmLevels));
    }
    return true;
  }

  void Report() {
    std::printf("soak: %3d levels: rss %.1f MiB (%+.2f since level %d%s), live heap %" PRId64 " blocks %+" PRId64
                ", %.2f MiB %+.3f; coins %d = %" PRId64 " + claims %" PRId64 " + ads %" PRId64 " + daily %" PRId64
                " - prices %" PRId64 "; saved level %d; revives %d, interstitials %d\n",
                completed_, last_.rssMiB, last_.rssMiB - warm_.rssMiB, kWarmLevels, kSanitized ? ", not checked here" : "",
                last_.heap.blocks,
                last_.heap.blocks - warm_.heap.blocks, static_cast<double>(last_.heap.bytes) / kMiB,
                static_cast<double>(last_.heap.bytes - warm_.heap.bytes) / kMiB, Coins().TotalCoins(), ledger_.start,
                ledger_.claims, ledger_.adPayouts, ledger_.dailyRewards, ledger_.prices, SavedLevel(), revives_,
                game_.adsSeen().interstitialsClosed);
    std::fflush(stdout);
  }

  Options options_;
  SoakGame game_;
  Ledger ledger_;
  Memory warm_, last_;
  int completed_ = 0, attempts_ = 0, mistakeLevel_ = 0;
  int revives_ = 0, doubled_ = 0, dailyRewards_ = 0, purchases_ = 0;
  bool lastWasCompleted_ = false;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--levels" && hasValue) {
      o.levels = std::atoi(argv[++i]);
    } else if (arg == "--seed" && hasValue) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--report-every" && hasValue) {
      o.reportEvery = std::atoi(argv[++i]);
    } else if (arg == "--data" && hasValue) {
      o.dataDir = argv[++i];
    } else {
      return false;
    }
  }
  return o.levels > 0 && o.reportEvery > 0;
}

}  // namespace
}  // namespace Quillmoor::soak

int main(int argc, char** argv) {
  Quillmoor::soak::Options options;
  if (!Quillmoor::soak::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: soak [--levels N] [--seed S] [--report-every K] [--data DIR]\n");
    return 2;
  }
  std::printf("soak: %d levels, seed %" PRIu64 "\n", options.levels, options.seed);
  return Quillmoor::soak::Soak(options).Run();
}
