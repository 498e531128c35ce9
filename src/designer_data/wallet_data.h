// Designer data of the coin wallet (data/wallet.json): the starting balance and the bounds of the
// free-coins reward. Refused whole on the first problem with file, field and reason. Relies on DataReader.
#pragma once

#include <string>

namespace Quillmoor {

inline constexpr const char* kWalletDataFile = "wallet.json";

struct WalletData {
  int initialCoins = 0;
  int minRewardedCoins = 100;
  int maxRewardedCoins = 150;
};

struct WalletDataResult {
  bool ok = false;
  WalletData wallet;
  std::string error;
};

WalletDataResult ParseWalletData(const std::string& text, const std::string& fileName);
WalletDataResult LoadWalletData(const std::string& contentDir);

}  // namespace Quillmoor
