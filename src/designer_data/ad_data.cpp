// Reading data/ad_rules.json. Relies on DataReader for syntax, objects and unknown fields; the
// enumerations and the delays are checked here.
#include "designer_data/ad_data.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/data/data_reader.h"
#include "services/ad_manager.h"

namespace Quillmoor {
namespace {

// Turns the text of the ad rules into an AdRules value and copies that value onto an AdManager.
// ParseAdRules sends each field through one DataReader, which holds the failure, in a chain that
// stops at the first false. The name tables below drive both the reading of enumerations and the
// wording of their errors. Rules are gathered in a local and reach the result only if the reader
// is still ok at the end, so a refused file yields default rules. ApplyAdRules is a separate step
// for the caller.
template <class E>
using Names = std::initializer_list<std::pair<const char*, E>>;

// A table is the whole set of accepted values: an enumerator missing here can be given neither by
// name nor by number. An initializer_list does not own its elements, so these stay variables at
// namespace scope, which keeps their arrays alive for the run.
const Names<BannerAdType> kBannerNames = {{"NONE", BannerAdType::NONE},
                                          {"AD_UNIT_NETWORK", BannerAdType::AD_UNIT_NETWORK},
                                          {"PLACEMENT_NETWORK", BannerAdType::PLACEMENT_NETWORK}};
const Names<InterstitialAdType> kInterstitialNames = {{"PLACEMENT_NETWORK", InterstitialAdType::PLACEMENT_NETWORK},
                                                      {"AD_UNIT_NETWORK", InterstitialAdType::AD_UNIT_NETWORK}};
const Names<RewardedAdType> kRewardedNames = {{"PLACEMENT_NETWORK", RewardedAdType::PLACEMENT_NETWORK},
                                              {"AD_UNIT_NETWORK", RewardedAdType::AD_UNIT_NETWORK}};
const Names<IngameState> kStateNames = {{"Ingame_Playing", IngameState::Ingame_Playing},
                                        {"Ingame_Revive", IngameState::Ingame_Revive},
                                        {"Ingame_GameOver", IngameState::Ingame_GameOver},
                                        {"Ingame_CompleteLevel", IngameState::Ingame_CompleteLevel}};

template <class E>
std::string NameList(const Names<E>& names) {
  std::string out;
  // The separator is empty only for the first name, giving "PLACEMENT_NETWORK, AD_UNIT_NETWORK".
  // The std::string around name is needed because two char pointers cannot be added.
  for (const auto& [name, value] : names) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}

// A value by name, or by its number in the enumeration.
template <class E>
bool EnumValue(DataReader& r, const DataJson& v, const std::string& field, const Names<E>& names, E& out) {
  // The match is exact, so "none" is refused where "NONE" is accepted.
  if (v.is_string()) {
    for (const auto& [name, value] : names) {
      if (v.get_ref<const std::string&>() == name) {
        out = value;
        return true;
      }
    }
    // Built piece by piece: GCC 12 warns falsely (-Wrestrict) on a chain of + starting with a literal.
    std::string message = "\"";
    message += v.get<std::string>();
    message += "\" is not one of ";
    message += NameList(names);
    return r.Fail(field, message);
  }
  // A number written with a fraction, such as 1.0, is not an integer to the JSON library and falls
  // through to the last error.
  if (v.is_number_integer()) {
    for (const auto& [name, value] : names) {
      if (v.get<std::int64_t>() == static_cast<std::int64_t>(value)) {
        out = value;
        return true;
      }
    }
    return r.Fail(field, std::to_string(v.get<std::int64_t>()) + " is not the number of one of " + NameList(names));
  }
  return r.Fail(field, "expected one of " + NameList(names));
}

template <class E>
bool OptionalEnum(DataReader& r, const DataJson& object, const std::string& path, const char* key,
                  const Names<E>& names, E& out) {
  const auto it = object.find(key);
  // A missing key succeeds without touching out, so the default already there stands; the || keeps
  // end() from being dereferenced.
  return it == object.end() || EnumValue(r, *it, DataReader::Join(path, key), names, out);
}

template <class E>
bool EnumList(DataReader& r, const DataJson& object, const std::string& path, const char* key, const Names<E>& names,
              std::vector<E>& out) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  const std::string field = DataReader::Join(path, key);
  if (!it->is_array()) return r.Fail(field, "expected a list");
  // Values are collected apart and moved into out only after the last one has passed, so a bad
  // entry leaves out as it was. A list that is present replaces the default whole, and an empty
  // one empties it.
  std::vector<E> values;
  for (std::size_t i = 0; i < it->size(); ++i) {
    E value{};
    if (!EnumValue(r, (*it)[i], DataReader::Index(field, i), names, value)) return false;
    values.push_back(value);
  }
  out = std::move(values);
  return true;
}

// Seconds: a finite number, 0 or more.
bool Delay(DataReader& r, const DataJson& object, const std::string& path, const char* key, float& out) {
  const auto it = object.find(key);
  if (it == object.end()) return true;
  const std::string field = DataReader::Join(path, key);
  if (!it->is_number()) return r.Fail(field, "expected a number of seconds");
  const double v = it->get<double>();
  // NaN compares false with everything and would slip past both range tests, hence isfinite first.
  // The tests run on the double, before it is narrowed: 3600 passes, 3600.5 is refused.
  if (!std::isfinite(v) || v < 0.0) return r.Fail(field, "must be 0 or more seconds");
  if (v > 3600.0) return r.Fail(field, "must be at most 3600 seconds");
  out = static_cast<float>(v);
  return true;
}

// Checks run left to right and stop at the first false, which can leave rule half filled; the
// caller then drops it. OnlyKnown comes before the fields so that a misspelt key is refused
// instead of quietly leaving a default in place.
bool Rule(DataReader& r, const DataJson& v, const std::string& path, InterstitialAdConfiguration& rule) {
  return r.Object(v, path) &&
         r.OnlyKnown(v, path, {"ingameStateWhenShowingAd", "ingameStateAmountWhenShowingAd", "delayTimeWhenShowingAd",
                               "listInterstitialAdType"}) &&
         OptionalEnum(r, v, path, "ingameStateWhenShowingAd", kStateNames, rule.ingameStateWhenShowingAd) &&
         // 0 or less is allowed: such a rule simply never fires.
         r.Int(v, path, "ingameStateAmountWhenShowingAd", rule.ingameStateAmountWhenShowingAd) &&
         Delay(r, v, path, "delayTimeWhenShowingAd", rule.delayTimeWhenShowingAd) &&
         EnumList(r, v, path, "listInterstitialAdType", kInterstitialNames, rule.listInterstitialAdType);
}

}  // namespace

AdRulesResult ParseAdRules(const std::string& text, const std::string& fileName) {
  AdRulesResult result;
  DataReader r(fileName);
  DataJson doc;
  AdRules rules;
  if (r.Parse(text, doc) && r.Object(doc, "") &&
      r.OnlyKnown(doc, "", {"bannerAdType", "delayTimeWhenShowingBannerAd", "listInterstitialAdConfiguration",
                            "delayTimeWhenShowingRewardedAd", "delayTimeWhenRewardingCoins", "listRewardedAdType"}) &&
      OptionalEnum(r, doc, "", "bannerAdType", kBannerNames, rules.bannerAdType) &&
      Delay(r, doc, "", "delayTimeWhenShowingBannerAd", rules.delayTimeWhenShowingBannerAd) &&
      Delay(r, doc, "", "delayTimeWhenShowingRewardedAd", rules.delayTimeWhenShowingRewardedAd) &&
      Delay(r, doc, "", "delayTimeWhenRewardingCoins", rules.delayTimeWhenRewardingCoins) &&
      EnumList(r, doc, "", "listRewardedAdType", kRewardedNames, rules.listRewardedAdType)) {
    if (const auto it = doc.find("listInterstitialAdConfiguration"); it != doc.end()) {
      const std::string field = "listInterstitialAdConfiguration";
      if (!it->is_array()) {
        r.Fail(field, "expected a list of rules");
      } else {
        // Testing r.ok() ends the loop at the first bad rule: if the third of five fails, the last
        // two are not read.
        for (std::size_t i = 0; i < it->size() && r.ok(); ++i) {
          InterstitialAdConfiguration rule;
          if (Rule(r, (*it)[i], DataReader::Index(field, i), rule)) rules.listInterstitialAdConfiguration.push_back(rule);
        }
      }
    }
  }
  // The results of the Fail calls above are not looked at; the reader's state alone decides here
  // whether the file is accepted.
  if (!r.ok()) {
    result.error = r.error();
    return result;
  }
  result.ok = true;
  result.rules = std::move(rules);
  return result;
}

// The full path becomes the label of the errors. A field may be left out, but the file itself may
// not: failing to read it is an error, with "(file)" standing where the field name goes.
AdRulesResult LoadAdRules(const std::string& contentDir) {
  const std::string path = contentDir + "/" + kAdRulesFile;
  std::string text, reason;
  if (!ReadDataFile(path, text, reason)) {
    AdRulesResult result;
    result.error = path + ": (file): " + reason;
    return result;
  }
  return ParseAdRules(text, path);
}

// Lists are replaced, not appended to, so applying the same rules twice changes nothing. A field
// added to AdRules must be copied here too, or it is parsed and never reaches the manager.
void ApplyAdRules(const AdRules& rules, AdManager& ads) {
  ads.bannerAdType = rules.bannerAdType;
  ads.delayTimeWhenShowingBannerAd = rules.delayTimeWhenShowingBannerAd;
  ads.listInterstitialAdConfiguration = rules.listInterstitialAdConfiguration;
  ads.delayTimeWhenShowingRewardedAd = rules.delayTimeWhenShowingRewardedAd;
  ads.delayTimeWhenRewardingCoins = rules.delayTimeWhenRewardingCoins;
  ads.listRewardedAdType = rules.listRewardedAdType;
}

}  // namespace Quillmoor
