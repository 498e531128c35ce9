// CoinManager: the balance in the preference store, the level's counter in memory, and the eased
// count routine. Relies on PreferenceStore, Random, Time and the sound service for the Rewarded clip.
#include "progression/coin_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/saturating.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/storage/preference_store.h"
#include "progression/preference_keys.h"
#include "services/services_manager.h"
#include "services/sound_manager.h"

namespace Quillmoor {

void CoinManager::Awake() { countDowns_.reserve(8); }

int CoinManager::TotalCoins() const {
  // A balance is never below 0; a stored one that is (edited by hand) counts as 0.
  return std::max(0, PreferenceStore::Instance().GetInt(PreferenceKeys::PPK_TOTAL_COINS, initialCoins));
}

void CoinManager::SetTotalCoins(int value) {
  PreferenceStore& store = PreferenceStore::Instance();
  const bool had = store.HasKey(PreferenceKeys::PPK_TOTAL_COINS);
  const int before = TotalCoins();
  store.SetInt(PreferenceKeys::PPK_TOTAL_COINS, value);
  if ((value != before || !had) && Trace::Enabled()) {
    TraceLine("coins").Add("counter", "total").Add("value", value).Add("change", std::int64_t{value} - before).Emit();
  }
}

void CoinManager::SetCollectedCoins(int amount) {
  collectedHeading_ = amount;
  WriteCollectedCoins(amount);
}

void CoinManager::WriteCollectedCoins(int amount) {
  const int before = collectedCoins_;
  collectedCoins_ = amount;
  if (amount != before && Trace::Enabled()) {
    TraceLine("coins").Add("counter", "collected").Add("value", amount).Add("change", std::int64_t{amount} - before).Emit();
  }
}

int CoinManager::GetRewardedCoins() const { return Random::Range(minRewardedCoins, maxRewardedCoins) / 5 * 5; }

int CoinManager::SpendableCoins() const {
  std::int64_t spendable = TotalCoins();
  for (const CountDown& c : countDowns_) spendable -= std::int64_t{c.shown} - c.endCoins;
  return ClampToInt(spendable);
}

void CoinManager::AddTotalCoins(int amount, float delay) {
  const int total = TotalCoins();
  StartRoutine(CRUpdateCoins(0, total, SaturatingAdd(total, amount), delay));
}

void CoinManager::RemoveTotalCoins(int amount, float delay) {
  // The new end already includes what running count-downs still had to take, so ending them loses
  // nothing and at most one count-down of the balance runs at a time.
  const int end = SaturatingSub(SpendableCoins(), amount);
  for (std::size_t i = countDowns_.size(); i-- > 0;) {
    // Stopping one removes its entry; count-downs started directly by callers have no handle and
    // run on (their part of the new end is already counted).
    if (countDowns_[i].handle) StopRoutine(countDowns_[i].handle);
  }
  const std::uint32_t serial = nextSerial_;
  const RoutineHandle handle = StartRoutine(CRUpdateCoins(0, TotalCoins(), end, delay));
  for (CountDown& c : countDowns_) {
    if (c.serial == serial) c.handle = handle;
  }
}

void CoinManager::AddCollectedCoins(int amount, float delay) {
  StartRoutine(CRUpdateCoins(1, collectedCoins_, SaturatingAdd(collectedCoins_, amount), delay));
}

int CoinManager::CountValueAt(int startCoins, int endCoins, float elapsed) {
  const float x = std::min(elapsed / kCountTime, 1.0f);
  const float e = x * (2.0f - x);
  // The difference in 64 bits: from 0 to the largest int and back it does not fit in an int.
  const float value = static_cast<float>(startCoins) + static_cast<float>(std::int64_t{endCoins} - startCoins) * e;
  // Halves go to the even neighbour. Above 2^24 a float is coarser than one coin and may round
  // past either end (past the largest int, too), so the count stays between its two ends.
  return std::clamp(RoundToInt(value), std::min(startCoins, endCoins), std::max(startCoins, endCoins));
}

void CoinManager::ForgetCountDown(std::uint32_t serial) {
  std::erase_if(countDowns_, [serial](const CountDown& c) { return c.serial == serial; });
}

Routine CoinManager::CRUpdateCoins(int index, int startCoins, int endCoins, float delay) {
  if (delay == 0.0f && index == 1) {
    SetCollectedCoins(endCoins);
    co_return;
  }
  if (index != 0) collectedHeading_ = endCoins;

  // A count-down of the balance stays listed while it runs (also when it is stopped or its object
  // goes), so purchases can see where the balance is heading.
  struct Listing {
    CoinManager* wallet = nullptr;
    std::uint32_t serial = 0;
    ~Listing() {
      if (wallet) wallet->ForgetCountDown(serial);
    }
  } listing;
  std::uint32_t serial = 0;
  if (index == 0 && endCoins < startCoins) {
    serial = nextSerial_++;
    countDowns_.push_back({serial, endCoins, startCoins, RoutineHandle{}});
    listing.wallet = this;
    listing.serial = serial;
  }
  auto write = [&](int value) {
    if (index == 0) {
      SetTotalCoins(value);
    } else {
      WriteCollectedCoins(value);
    }
    if (serial == 0) return;
    for (CountDown& c : countDowns_) {
      if (c.serial == serial) c.shown = value;
    }
  };

  co_await Seconds{delay};

  if (endCoins > startCoins) {
    ServicesManager* services = ServicesManager::Instance();
    if (Quillmoor::SoundManager* sound = services ? services->SoundManager() : nullptr) {
      sound->PlaySound(sound->Rewarded());
    }
  }

  float elapsed = 0.0f;
  do {
    elapsed += Time::DeltaTime();
    write(CountValueAt(startCoins, endCoins, elapsed));
    co_await NextFrame{};
  } while (elapsed < kCountTime);
  write(endCoins);
}

}  // namespace Quillmoor
