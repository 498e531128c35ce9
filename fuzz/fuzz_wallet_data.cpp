// Fuzzes the wallet file loader: a refusal names the file and the field; an accepted file has a
// starting balance of 0 or more and a free-coins range that holds at least one amount, and writes
// back to a file that parses to the same values. Relies on the wallet loader.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "designer_data/wallet_data.h"
#include "fuzz_checks.h"

namespace {

using Quillmoor::fuzz::Require;

constexpr const char* kFile = "fuzz/wallet.json";

nlohmann::json Write(const Quillmoor::WalletData& w) {
  Require(w.initialCoins >= 0 && w.minRewardedCoins >= 0, "amounts are 0 or more");
  Require(w.maxRewardedCoins > w.minRewardedCoins, "the free-coins range holds an amount");
  return {{"initialCoins", w.initialCoins}, {"minRewardedCoins", w.minRewardedCoins}, {"maxRewardedCoins", w.maxRewardedCoins}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::WalletDataResult r = Quillmoor::ParseWalletData(text, kFile);
  if (!r.ok) {
    Require(Quillmoor::fuzz::IsProblemLine(r.error, kFile, {"initialCoins", "minRewardedCoins", "maxRewardedCoins"}),
            "a refusal names the file, the field and the reason", r.error);
    return 0;
  }
  const std::string written = Write(r.wallet).dump();
  const Quillmoor::WalletDataResult back = Quillmoor::ParseWalletData(written, kFile);
  Require(back.ok, "what was read writes back to a file that parses", back.error);
  Require(Write(back.wallet).dump() == written, "what was read writes back to the same values", written);
  return 0;
}
