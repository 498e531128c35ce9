// The ads' designer data (data/ad_rules.json) and release settings: the shipped files, refusals
// that name file, field and reason, and the shipped defaults bringing a rewarded ad within seconds.
#include <gtest/gtest.h>

#include "builders/ads_object.h"
#include "designer_data/ad_data.h"
#include "engine/core/engine.h"
#include "engine/storage/preference_store.h"
#include "platform/ads/simulated_ads.h"
#include "progression/coin_manager.h"
#include "services/ad_manager.h"
#include "services/ad_unit_network_controller.h"
#include "services/placement_network_controller.h"
#include "services/release_settings.h"
#include "services/services_manager.h"

namespace Quillmoor::testing {
namespace {

// Checks how the ads' designer data and the release settings turn into rules, simulation values
// and network identifiers. The first three tests go through LoadAdRules and ParseAdRules, for
// good, partial and refused data. The fourth layers settings texts, reads a simulation config from
// them and builds the ad components on an object. The last joins both sources in a running engine
// and times the first rewarded ad. ShippedRelease supplies the settings for the last two.
const std::string kData = QUILLMOOR_DATA_DIR;

ReleaseSettings ShippedRelease() {
  // The lookup answers null for every name, so environment variables on the machine running the
  // tests cannot change the result.
  auto loaded = ReleaseSettings::Load(kData, "", [](const char*) -> const char* { return nullptr; });
  // The message after << is evaluated only when the check fails, so problems[0] is not touched on
  // an empty list.
  EXPECT_TRUE(loaded.problems.empty()) << loaded.problems[0];
  return loaded.settings;
}

TEST(AdDataTest, TheShippedRulesParse) {
  const AdRulesResult r = LoadAdRules(kData);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.rules.bannerAdType, BannerAdType::AD_UNIT_NETWORK);
  // ASSERT rather than EXPECT: it leaves the test at once, so the index below is never used on an
  // empty list.
  ASSERT_EQ(r.rules.listInterstitialAdConfiguration.size(), 1u);
  const InterstitialAdConfiguration& rule = r.rules.listInterstitialAdConfiguration[0];
  EXPECT_EQ(rule.IngameStateWhenShowingAd(), IngameState::Ingame_CompleteLevel);
  EXPECT_EQ(rule.IngameStateAmountWhenShowingAd(), 3);
  EXPECT_FLOAT_EQ(rule.DelayTimeWhenShowingAd(), 2.0f);
  // Comparing vectors checks the order as well as the members: the same two networks swapped would
  // fail.
  EXPECT_EQ(rule.ListInterstitialAdType(),
            (std::vector<InterstitialAdType>{InterstitialAdType::PLACEMENT_NETWORK, InterstitialAdType::AD_UNIT_NETWORK}));
  EXPECT_EQ(r.rules.listRewardedAdType,
            (std::vector<RewardedAdType>{RewardedAdType::PLACEMENT_NETWORK, RewardedAdType::AD_UNIT_NETWORK}));
}

TEST(AdDataTest, LeftOutFieldsKeepTheDefaultsAndEnumerationsMayBeNumbers) {
  // An empty object is valid data. The values below are therefore the record's own defaults, with
  // no banner and no networks listed.
  const AdRulesResult empty = ParseAdRules("{}", "ad_rules.json");
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.rules.bannerAdType, BannerAdType::NONE);
  EXPECT_FLOAT_EQ(empty.rules.delayTimeWhenShowingBannerAd, 0.5f);
  EXPECT_FLOAT_EQ(empty.rules.delayTimeWhenShowingRewardedAd, 0.25f);
  EXPECT_FLOAT_EQ(empty.rules.delayTimeWhenRewardingCoins, 0.5f);
  EXPECT_TRUE(empty.rules.listInterstitialAdConfiguration.empty());
  EXPECT_TRUE(empty.rules.listRewardedAdType.empty());

  // The same network has different numbers in different enumerations: PLACEMENT_NETWORK is 2 for
  // the banner but 0 in the rewarded list. The rewarded list is given as 1, 0 to show that the
  // order written is the order kept.
  const AdRulesResult numbers = ParseAdRules(
      R"({"bannerAdType": 2, "listRewardedAdType": [1, 0],
          "listInterstitialAdConfiguration": [{"ingameStateWhenShowingAd": 1, "listInterstitialAdType": [1]}, {}]})",
      "ad_rules.json");
  ASSERT_TRUE(numbers.ok) << numbers.error;
  EXPECT_EQ(numbers.rules.bannerAdType, BannerAdType::PLACEMENT_NETWORK);
  EXPECT_EQ(numbers.rules.listRewardedAdType,
            (std::vector<RewardedAdType>{RewardedAdType::AD_UNIT_NETWORK, RewardedAdType::PLACEMENT_NETWORK}));
  ASSERT_EQ(numbers.rules.listInterstitialAdConfiguration.size(), 2u);
  EXPECT_EQ(numbers.rules.listInterstitialAdConfiguration[0].ingameStateWhenShowingAd, IngameState::Ingame_Revive);
  EXPECT_EQ(numbers.rules.listInterstitialAdConfiguration[0].listInterstitialAdType,
            std::vector<InterstitialAdType>{InterstitialAdType::AD_UNIT_NETWORK});
  // A rule left empty is the record's default rule with no network.
  EXPECT_EQ(numbers.rules.listInterstitialAdConfiguration[1].ingameStateAmountWhenShowingAd, 3);
  EXPECT_TRUE(numbers.rules.listInterstitialAdConfiguration[1].listInterstitialAdType.empty());
}

TEST(AdDataTest, BadDataIsRefusedWithFileFieldAndReason) {
  // Each row pairs a text with the start of the message it must give: file label, then field path,
  // then reason. List entries are named by index from 0, so the 7 in second place is reported as
  // listRewardedAdType[1].
  const std::pair<const char*, const char*> cases[] = {
      {"{", "ad_rules.json: (syntax): "},
      {"[]", "ad_rules.json: (top): expected an object"},
      {R"({"banner": "NONE"})", "ad_rules.json: banner: unknown field"},
      {R"({"bannerAdType": "BOTH"})",
       "ad_rules.json: bannerAdType: \"BOTH\" is not one of NONE, AD_UNIT_NETWORK, PLACEMENT_NETWORK"},
      {R"({"bannerAdType": true})", "ad_rules.json: bannerAdType: expected one of NONE"},
      {R"({"listRewardedAdType": ["PLACEMENT_NETWORK", 7]})",
       "ad_rules.json: listRewardedAdType[1]: 7 is not the number of one of PLACEMENT_NETWORK, AD_UNIT_NETWORK"},
      {R"({"listRewardedAdType": "PLACEMENT_NETWORK"})", "ad_rules.json: listRewardedAdType: expected a list"},
      {R"({"delayTimeWhenRewardingCoins": -1})", "ad_rules.json: delayTimeWhenRewardingCoins: must be 0 or more seconds"},
      {R"({"delayTimeWhenShowingRewardedAd": "soon"})",
       "ad_rules.json: delayTimeWhenShowingRewardedAd: expected a number of seconds"},
      {R"({"listInterstitialAdConfiguration": {}})",
       "ad_rules.json: listInterstitialAdConfiguration: expected a list of rules"},
      {R"({"listInterstitialAdConfiguration": [{}, 3]})",
       "ad_rules.json: listInterstitialAdConfiguration[1]: expected an object"},
      {R"({"listInterstitialAdConfiguration": [{"amount": 3}]})",
       "ad_rules.json: listInterstitialAdConfiguration[0].amount: unknown field"},
      {R"({"listInterstitialAdConfiguration": [{"ingameStateWhenShowingAd": "Ingame_Paused"}]})",
       "ad_rules.json: listInterstitialAdConfiguration[0].ingameStateWhenShowingAd: \"Ingame_Paused\" is not one of"},
      {R"({"listInterstitialAdConfiguration": [{"ingameStateAmountWhenShowingAd": 2.5}]})",
       "ad_rules.json: listInterstitialAdConfiguration[0].ingameStateAmountWhenShowingAd: expected a whole number"},
      {R"({"listInterstitialAdConfiguration": [{"listInterstitialAdType": ["NOWHERE"]}]})",
       "ad_rules.json: listInterstitialAdConfiguration[0].listInterstitialAdType[0]: \"NOWHERE\" is not one of"},
  };
  for (const auto& [text, expected] : cases) {
    // The label is passed in with the text, so no file is read for these rows.
    const AdRulesResult r = ParseAdRules(text, "ad_rules.json");
    // EXPECT lets the loop go on, so one run reports every row that fails, each with its own text.
    EXPECT_FALSE(r.ok) << text;
    // Searching backwards from position 0 can only match at the very start, so this is a "begins
    // with" test. It lets a row stop before the part it leaves open, such as the parser's own
    // wording after "(syntax): ".
    EXPECT_EQ(r.error.rfind(expected, 0), 0u) << text << "\n  got: " << r.error;
  }
  // Through LoadAdRules the message carries the folder too, and this one is compared whole.
  const AdRulesResult missing = LoadAdRules("/nonexistent");
  EXPECT_EQ(missing.error, "/nonexistent/ad_rules.json: (file): cannot be read");
}

TEST(AdDataTest, TheReleaseSettingsSetTheSimulationAndTheIdentifiers) {
  const ReleaseSettings release = ShippedRelease();
  std::vector<std::string> problems;
  // Values that cannot be used are reported through problems; the config comes back either way.
  const SimulatedAdsConfig config = SimulatedAdsConfigFrom(release, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_TRUE(release.IsKnown("ads.simulation.ad_unit.rewarded_load_latency"));
  // The shipped file is empty: the fallbacks of a new record apply.
  EXPECT_DOUBLE_EQ(config.adUnit.rewarded.loadLatency, SimulatedNetworkSettings{}.rewarded.loadLatency);
  EXPECT_EQ(config.placements.rewarded, "Rewarded_Android");

  // Numbers are written as strings here. "lots" is not a number and "1.5" lies outside 0 to 1, so
  // these two must be reported; the two latencies and the placement name are good and must get
  // through beside them.
  const std::string base = R"({"ads": {"simulation": {"ad_unit": {"rewarded_fill_rate": "lots", "init_latency": "1",
                                                                  "rewarded_load_latency": "2.5"},
                                                      "placement": {"banner_fill_rate": "1.5"}},
                                       "placement": {"rewarded_placement": "Bonus"}}})";
  // The lookup knows a single variable, named after the key ads.simulation.ad_unit.init_latency in
  // capitals with underscores for dots and a QUILLMOOR_ prefix. Its 0.25 competes with the "1" in
  // the text.
  auto layered = ReleaseSettings::FromTexts(base, "release.json", "", "", [](const char* name) -> const char* {
    return std::string(name) == "QUILLMOOR_ADS_SIMULATION_AD_UNIT_INIT_LATENCY" ? "0.25" : nullptr;
  });
  // Layering the texts does not judge the values: the two bad rates surface only when
  // SimulatedAdsConfigFrom reads them as numbers.
  ASSERT_TRUE(layered.problems.empty());
  // The list is compared whole below, so it must hold nothing from the first call.
  problems.clear();
  const SimulatedAdsConfig bad = SimulatedAdsConfigFrom(layered.settings, problems);
  EXPECT_EQ(problems, (std::vector<std::string>{"ads.simulation.ad_unit.rewarded_fill_rate: expected a number from 0 to 1",
                                                "ads.simulation.placement.banner_fill_rate: expected a number from 0 to 1"}));
  EXPECT_DOUBLE_EQ(bad.adUnit.rewarded.fillRate, SimulatedNetworkSettings{}.rewarded.fillRate) << "keeps the fallback";
  EXPECT_DOUBLE_EQ(bad.adUnit.initLatency, 0.25) << "the environment wins";
  EXPECT_DOUBLE_EQ(bad.adUnit.rewarded.loadLatency, 2.5);
  EXPECT_EQ(bad.placements.rewarded, "Bonus");

  // Identifiers set in the settings replace the test identifiers; names the same.
  auto ids = ReleaseSettings::FromTexts(R"({"ads": {"ad_unit": {"rewarded_id": "acct/1234567890"},
                                                    "placement": {"game_id": "7654321", "rewarded_placement": "Bonus"}}})",
                                        "release.json", "", "", nullptr);
  auto holder = GameObject::Create("Services");
  auto& ads = holder->AddComponent<AdManager>();
  // Adds both network components to the object and links them to the ad manager; the last two
  // checks of this test compare those links with the components found on the object.
  AddAdWrappers(*holder, ads, AdRules{}, &ids.settings);
  const auto* adUnit = holder->GetComponent<AdUnitNetworkController>();
  const auto* placement = holder->GetComponent<PlacementNetworkController>();
  EXPECT_EQ(adUnit->androidRewardedAdID, "acct/1234567890");
  // Identifiers are replaced one by one: the banner was not set, so it keeps the test identifier
  // although its network's rewarded one was changed. The interstitial placement below keeps its
  // name in the same way.
  EXPECT_EQ(adUnit->androidBannerID, SimulatedAdUnitSdk::kTestBannerId);
  EXPECT_EQ(placement->GameID(), "7654321");
  EXPECT_EQ(placement->RewardedID(), "Bonus");
  EXPECT_EQ(placement->InterstitialID(), "Interstitial_Android");
  EXPECT_EQ(ads.adUnitNetworkController.Get(), adUnit);
  EXPECT_EQ(ads.placementNetworkController.Get(), placement);
}

TEST(AdDataTest, TheShippedDefaultsMakeARewardedAdReadyAFewSecondsAfterStart) {
  const ReleaseSettings release = ShippedRelease();
  std::vector<std::string> problems;
  SimulatedAdsConfig config = SimulatedAdsConfigFrom(release, problems);
  const AdRulesResult rules = LoadAdRules(kData);
  ASSERT_TRUE(rules.ok);
  // The simulation is seeded, so the time limits are checked against three different runs, each
  // with a new store, platform and engine.
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    config.seed = seed;
    PreferenceStore prefs;
    PreferenceStore::SetInstance(&prefs);
    // Declared outside the inner block so that it outlives the engine it is attached to; the
    // store, declared earlier still, outlives both.
    SimulatedAds platform(config);
    {
      Engine engine;
      platform.Attach(engine);
      auto root = GameObject::Create("Services");
      auto& holder = root->AddComponent<ServicesManager>();
      auto& ads = root->AddComponent<AdManager>();
      AddAdWrappers(*root, ads, rules.rules, &release);
      // No account in the shipped settings: the networks' test identifiers.
      EXPECT_EQ(root->GetComponent<AdUnitNetworkController>()->androidRewardedAdID, SimulatedAdUnitSdk::kTestRewardedId);
      EXPECT_EQ(root->GetComponent<PlacementNetworkController>()->GameID(), SimulatedPlacementSdk::kTestGameId);
      EXPECT_EQ(ads.listRewardedAdType, rules.rules.listRewardedAdType);
      holder.adManager = &ads;
      // The scene takes ownership and root is empty from here on. The references to the components
      // stay good because the object itself does not move.
      engine.activeScene().Add(std::move(root));
      double readyAt = -1.0;
      // At most 600 frames of 1/60 s, about 10 s of engine time, ending at the first frame with an
      // ad ready. If none comes, readyAt stays -1 and fails the lower limit below.
      for (int frame = 0; frame < 600 && readyAt < 0.0; ++frame) {
        engine.RunFrame(1.0 / 60.0);
        if (ads.IsRewardedAdReady()) readyAt = engine.realTime();
      }
      EXPECT_GT(readyAt, 2.0);
      EXPECT_LT(readyAt, 6.0);
      // The banner of the shipped rules is up by then as well.
      EXPECT_TRUE(platform.screen().BannerShown());
      EXPECT_EQ(platform.screen().bannerNetwork(), SimulatedAdUnitSdk::kNetworkLabel);
    }
    // The engine is gone by now and prefs ends with this pass of the loop, so the instance pointer
    // is cleared before it would dangle.
    PreferenceStore::SetInstance(nullptr);
  }
}

}  // namespace
}  // namespace Quillmoor::testing
