// Reading data/wallet.json. Relies on DataReader.
#include "designer_data/wallet_data.h"

#include "engine/data/data_reader.h"

namespace Quillmoor {

// Reads the wallet numbers into a local record through a chain of checks that stops at its first
// failure, so the reward bounds are compared only once all three numbers have been read. The load
// step fetches the text and passes the full path as the label for parse errors.
WalletDataResult ParseWalletData(const std::string& text, const std::string& fileName) {
  WalletDataResult result;
  DataReader r(fileName);
  DataJson doc;
  WalletData w;
  if (r.Parse(text, doc) && r.Object(doc, "") && r.OnlyKnown(doc, "", {"initialCoins", "minRewardedCoins", "maxRewardedCoins"}) &&
      r.Int(doc, "", "initialCoins", w.initialCoins, 0) && r.Int(doc, "", "minRewardedCoins", w.minRewardedCoins, 0) &&
      r.Int(doc, "", "maxRewardedCoins", w.maxRewardedCoins, 0)) {
    // The reward is drawn from min (included) to max (excluded).
    if (w.maxRewardedCoins <= w.minRewardedCoins) r.Fail("maxRewardedCoins", "must be above minRewardedCoins");
  }
  // Also catches the failed bounds check above; returning here leaves result.wallet at its
  // defaults, not half-filled.
  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  result.ok = true;
  result.wallet = w;
  return result;
}

WalletDataResult LoadWalletData(const std::string& contentDir) {
  const std::string path = contentDir + "/" + kWalletDataFile;
  std::string text, reason;
  if (!ReadDataFile(path, text, reason)) {
    WalletDataResult result;
    result.error = path + ": (file): " + reason;
    return result;
  }
  return ParseWalletData(text, path);
}

}  // namespace Quillmoor
