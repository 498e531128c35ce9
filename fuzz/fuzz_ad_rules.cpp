// Fuzzes the ad rules loader: a refusal names the file and the field; accepted rules hold only
// known enumeration values and delays from 0 to 3600 s, and write back (by name) to a file that
// parses to the same rules. Relies on the ad rules loader.
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "designer_data/ad_data.h"
#include "fuzz_checks.h"

namespace {

using Json = nlohmann::json;
using Quillmoor::fuzz::Require;

// Goes to the parser as the file name and to IsProblemLine as the prefix it expects, so both must
// get the same text.
constexpr const char* kFile = "fuzz/ad_rules.json";

// Aborts on a delay outside the range, else gives a JSON number. The library holds it as a double,
// which carries the float exactly, so the same float gives the same text in both writes.
Json Delay(float seconds) {
  Require(std::isfinite(seconds) && seconds >= 0.0f && seconds <= 3600.0f, "delays are from 0 to 3600 s");
  return seconds;
}

// `count` values numbered from 0.
template <class E>
Json Name(E value, int count) {
  // `count` is one past the last value: with 4, values 0 to 3 pass and 4 aborts. Checking first
  // keeps an unknown value away from ToString.
  Require(static_cast<int>(value) >= 0 && static_cast<int>(value) < count, "enumeration values are known ones");
  return std::string(Quillmoor::ToString(value));
}

template <class E>
Json Names(const std::vector<E>& values) {
  // Starts as an array because a default Json is null: an empty list must come out as [] and not
  // as null.
  Json list = Json::array();
  for (E v : values) list.push_back(Name(v, 2));
  return list;
}

Json Write(const Quillmoor::AdRules& a) {
  Json rules = Json::array();
  for (const Quillmoor::InterstitialAdConfiguration& rule : a.listInterstitialAdConfiguration) {
    rules.push_back({{"ingameStateWhenShowingAd", Name(rule.ingameStateWhenShowingAd, 4)},
                     {"ingameStateAmountWhenShowingAd", rule.ingameStateAmountWhenShowingAd},
                     {"delayTimeWhenShowingAd", Delay(rule.delayTimeWhenShowingAd)},
                     {"listInterstitialAdType", Names(rule.listInterstitialAdType)}});
  }
  return {{"bannerAdType", Name(a.bannerAdType, 3)},
          {"delayTimeWhenShowingBannerAd", Delay(a.delayTimeWhenShowingBannerAd)},
          {"listInterstitialAdConfiguration", rules},
          {"delayTimeWhenShowingRewardedAd", Delay(a.delayTimeWhenShowingRewardedAd)},
          {"delayTimeWhenRewardingCoins", Delay(a.delayTimeWhenRewardingCoins)},
          {"listRewardedAdType", Names(a.listRewardedAdType)}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::AdRulesResult r = Quillmoor::ParseAdRules(text, kFile);
  if (!r.ok) {
    // A field passes when it starts at one of these names, as listRewardedAdType[0] does. A
    // top-level field added to the format needs its name here too, or its refusals would abort.
    Require(Quillmoor::fuzz::IsProblemLine(r.error, kFile,
                                           {"bannerAdType", "delayTimeWhenShowingBannerAd", "listInterstitialAdConfiguration",
                                            "delayTimeWhenShowingRewardedAd", "delayTimeWhenRewardingCoins",
                                            "listRewardedAdType"}),
            "a refusal names the file, the field and the reason", r.error);
    return 0;
  }
  const std::string written = Write(r.rules).dump();
  const Quillmoor::AdRulesResult back = Quillmoor::ParseAdRules(written, kFile);
  Require(back.ok, "what was read writes back to a file that parses", back.error);
  // Compares text, so the rules need no equality operator. The second Write also runs the range
  // checks on the reparsed values.
  Require(Write(back.rules).dump() == written, "what was read writes back to the same rules", written);
  return 0;
}
