// DailyRewardManager: claim bookkeeping and the waiting time. Relies on PreferenceStore, Time's local
// clock and the reward date-time text.
#include "progression/daily_reward_manager.h"

#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"
#include "progression/reward_date_time.h"

namespace Quillmoor {

// Keeps the claim state in three preference keys: the time of the latest claim, the index of the
// next day and a flag for a finished cycle. Start seeds the index and the flag, and a claim writes
// the time and moves the index on. The waiting-time query is not read-only: once the period has
// run out it also resets a finished cycle.
void DailyRewardManager::Start() {
  PreferenceStore& store = PreferenceStore::Instance();
  if (!store.HasKey(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX)) {
    store.SetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
  }
  if (!store.HasKey(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD)) {
    store.SetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, 0);
  }
}

int DailyRewardManager::TimeRemainsTillNextReward() {
  PreferenceStore& store = PreferenceStore::Instance();
  // With no claim on record the first reward is open at once, and the cycle state is left alone.
  if (!store.HasKey(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD)) return 0;
  const std::optional<LocalDateTime> claimed =
      ParseRewardDateTime(store.GetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD));
  if (!claimed) return 0;

  const auto elapsed = static_cast<double>(ToLocalSeconds(Time::LocalNow()) - ToLocalSeconds(*claimed));
  // A claim 3600 seconds ago leaves 86400 - 3600 = 82800.
  const std::int64_t remaining = kRewardPeriodSeconds - static_cast<std::int64_t>(elapsed);
  // A claim time ahead of the clock makes elapsed negative, so remaining exceeds the period. The
  // cap also keeps the result within int.
  if (remaining > kRewardPeriodSeconds) return kRewardPeriodSeconds;
  if (remaining > 0) return static_cast<int>(remaining);

  if (store.GetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, 0) == 1) {
    // The flag and the index are reset before the event, so subscribers read the new cycle, and
    // the cleared flag keeps the next call from firing it again.
    store.SetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, 0);
    store.SetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
    CycleRestarted.Invoke();
  }
  return 0;
}

int DailyRewardManager::GetCoinAmountOfCurrentDailyReward() const {
  if (dailyRewardConfigurations.empty()) return 0;
  int index = PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
  // Past the last day (or a stored index the schedule no longer has): the first day comes next.
  if (index < 0 || index >= static_cast<int>(dailyRewardConfigurations.size())) index = 0;
  return dailyRewardConfigurations[static_cast<std::size_t>(index)].CoinAmount();
}

void DailyRewardManager::HandleClaimedCurrentDailyReward() {
  PreferenceStore& store = PreferenceStore::Instance();
  store.SetString(PreferenceKeys::PPK_SAVED_DAY_TIME_OF_LATEST_REWARD, FormatRewardDateTime(Time::LocalNow()));
  int claimed = store.GetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, 0);
  // A stored index the schedule does not have was paid as the first day, so it counts as that one
  // (and one more than the largest int is never computed).
  if (claimed < 0 || claimed >= static_cast<int>(dailyRewardConfigurations.size())) claimed = 0;
  const int index = claimed + 1;
  store.SetInt(PreferenceKeys::PPK_SAVED_DAILY_REWARD_CONFIGURATION_INDEX, index);
  if (index == static_cast<int>(dailyRewardConfigurations.size())) {
    store.SetInt(PreferenceKeys::PPK_IS_CLAIMED_LAST_REWARD, 1);
  }
}

}  // namespace Quillmoor
