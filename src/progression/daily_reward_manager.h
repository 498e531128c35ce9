// DailyRewardManager: the daily reward's schedule, its claim state in the preference store and the
// countdown to the next reward (24 hours from the latest claim, by the local clock). A service of the
// holder; its view and the reward notification ask it how long the next reward is away.
// Relies on the preference store, the engine's local clock and the reward date-time text.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "progression/daily_reward_configuration.h"

namespace Quillmoor {

class DailyRewardManager : public Component {
 public:
  static constexpr int kRewardPeriodSeconds = 86400;

  // Designer data: one entry per day in schedule order, at most nine.
  std::vector<DailyRewardConfiguration> dailyRewardConfigurations;
  const std::vector<DailyRewardConfiguration>& DailyRewardConfigurations() const { return dailyRewardConfigurations; }

  // Seconds until the next reward may be claimed: 0 when it can be claimed now, never above 86400
  // (a clock set back before the latest claim gives 86400). Once a full period has passed after the
  // claim of the cycle's last day, it restarts the cycle (flag and index back to 0) and fires
  // CycleRestarted. A stored claim time that does not parse counts as no claim and is left as it is
  // until the next claim replaces it.
  int TimeRemainsTillNextReward();
  // The coin amount of the day at the stored index; the first day's once the cycle's last day is
  // claimed (and for an index outside the schedule). 0 without a schedule.
  int GetCoinAmountOfCurrentDailyReward() const;
  // Records a claim now: the claim time, the index one further, the last-day flag when it reaches the
  // schedule's length.
  void HandleClaimedCurrentDailyReward();

  // The view refreshes its claimed marks when the cycle restarts (it subscribes while enabled).
  Event<> CycleRestarted;

 protected:
  void Start() override;
};

}  // namespace Quillmoor
