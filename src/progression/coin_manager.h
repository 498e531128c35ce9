// CoinManager: the coin wallet. TotalCoins is the persistent balance (preference store), CollectedCoins
// the coins of the current level (memory only). Visible changes go through the count routine
// CRUpdateCoins, which runs on the wallet and so carries on across scene loads.
// Relies on the preference store, the sound service (Rewarded clip) and the engine's routines.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"

namespace Quillmoor {

class CoinManager : public Component {
 public:
  static constexpr float kCountTime = 0.25f;

  // Designer data.
  int initialCoins = 0;       // balance reported while the key is absent; never stored by itself
  int minRewardedCoins = 100;  // free-coins reward, included
  int maxRewardedCoins = 150;  // free-coins reward, excluded

  // The stored balance, or initialCoins while the key is absent. Setting writes the key (no save).
  int TotalCoins() const;
  void SetTotalCoins(int value);

  int CollectedCoins() const { return collectedCoins_; }
  // Sets the level's counter at once; a count of it still running is no longer where it heads.
  void SetCollectedCoins(int amount);
  // Where the level's counter is heading: the end of the latest count of it, else its value. A claim
  // made while a doubling still counts up pays this, so no coin is left behind unclaimable.
  int CollectedCoinsHeading() const { return collectedHeading_; }

  // A random whole multiple of 5 from minRewardedCoins (included) to maxRewardedCoins (excluded),
  // rounded down to the multiple.
  int GetRewardedCoins() const;

  // The balance once every running count-down of it has ended: what a purchase may spend now.
  // Equal to TotalCoins() while no count-down runs.
  int SpendableCoins() const;

  // Start a count on the wallet. Start and end values are taken now.
  void AddTotalCoins(int amount, float delay);
  // Counts down from the balance to SpendableCoins() - amount, ending any running count-down of the
  // balance first (its amount is part of the new end), so two quick purchases each pay their price.
  void RemoveTotalCoins(int amount, float delay);
  void AddCollectedCoins(int amount, float delay);

  // index 0 counts TotalCoins, any other index CollectedCoins. Index 1 with delay exactly 0 sets the
  // value at once, silently. Otherwise: waits `delay` (0 still waits a frame), plays Rewarded when
  // endCoins > startCoins, then eases out over kCountTime, writing the counter each frame (rounded to
  // nearest, ties to even, in single precision) and endCoins itself at the end.
  // Start it on the wallet: coins.StartRoutine(coins.CRUpdateCoins(1, c, c + 1, 0)).
  Routine CRUpdateCoins(int index, int startCoins, int endCoins, float delay);

  // The value a count shows after `elapsed` seconds: the ease-out curve, rounded as above.
  static int CountValueAt(int startCoins, int endCoins, float elapsed);

 protected:
  void Awake() override;

 private:
  struct CountDown {
    std::uint32_t serial;
    int endCoins;
    int shown;  // the last value it wrote (its start before the first write)
    RoutineHandle handle;
  };
  void ForgetCountDown(std::uint32_t serial);

  void WriteCollectedCoins(int amount);

  int collectedCoins_ = 0;
  int collectedHeading_ = 0;
  std::vector<CountDown> countDowns_;  // running count-downs of the balance
  std::uint32_t nextSerial_ = 1;
};

}  // namespace Quillmoor
