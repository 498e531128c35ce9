// Release settings: the three layers (shipped defaults, the user's file, the environment), problems
// that name keys but never values, and the write code kept out of every listing.
#include <map>

#include "service_test_fixture.h"
#include "services/release_settings.h"

namespace Quillmoor::testing {
namespace {

// Feeds ReleaseSettings with JSON texts and a stand-alone environment lookup, then reads back the
// merged values, the list of problems and the printable listing. FromTexts takes its layers from
// weakest to strongest, and a faulty user text adds a problem while still yielding settings, so
// one result can be checked for both. Load does the same from two folders. Since Env supplies the
// variables, the machine's own environment does not influence the outcome.
const char* kBase = R"({"leaderboard": {"base_url": "", "write_code": "", "read_code": ""}, "store": {"url": ""}})";

// The returned lambda owns the map, so the pointers it hands out last only as long as that lambda.
// An absent name gives null, as getenv does, which is distinct from a variable set to an empty
// text.
ReleaseSettings::EnvLookup Env(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

// read_code is present in all three layers and ends as the environment's value. The user's text
// leaves out write_code, which keeps its base value, so sections merge key by key rather than
// being replaced whole. An unknown key reads as empty.
TEST(ReleaseSettingsTest, LaterLayersWin) {
  const std::string user = R"({"leaderboard": {"base_url": "http://user/lb/", "read_code": "abc"}})";
  auto r = ReleaseSettings::FromTexts(kBase, "base.json", user, "user.json",
                                      Env({{"QUILLMOOR_LEADERBOARD_READ_CODE", "fromenv"}, {"QUILLMOOR_STORE_URL", "S"}}));
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.settings.Get("leaderboard.base_url"), "http://user/lb/");
  EXPECT_EQ(r.settings.Get("leaderboard.read_code"), "fromenv");
  EXPECT_EQ(r.settings.Get("store.url"), "S");
  EXPECT_EQ(r.settings.Get("leaderboard.write_code"), "");
  EXPECT_EQ(r.settings.Get("not.a.key"), "");
}

// The browser's page address stands in for a store page only where no layer names one.
TEST(ReleaseSettingsTest, APlatformDefaultFillsOnlyAnEmptyKey) {
  auto empty = ReleaseSettings::FromTexts(kBase, "base.json", "", "", Env({}));
  // The default is applied after the layers are merged, so it sees their final value and must
  // leave a key alone if that is not empty.
  empty.settings.SetDefault(ReleaseSettings::kStoreUrl, "https://example.test/play/");
  EXPECT_EQ(empty.settings.Get("store.url"), "https://example.test/play/");
  auto named = ReleaseSettings::FromTexts(kBase, "base.json", "", "", Env({{"QUILLMOOR_STORE_URL", "S"}}));
  named.settings.SetDefault(ReleaseSettings::kStoreUrl, "https://example.test/play/");
  EXPECT_EQ(named.settings.Get("store.url"), "S");
}

// Dots turn into underscores, letters into capitals, and a prefix is added. Underscores already in
// a key stay, so two keys differing only in a dot against an underscore would share a variable.
TEST(ReleaseSettingsTest, EnvironmentNamesFollowTheKey) {
  EXPECT_EQ(ReleaseSettings::EnvironmentName("leaderboard.base_url"), "QUILLMOOR_LEADERBOARD_BASE_URL");
  EXPECT_EQ(ReleaseSettings::EnvironmentName("ads.ad_unit.banner_id"), "QUILLMOOR_ADS_AD_UNIT_BANNER_ID");
  EXPECT_EQ(ReleaseSettings::EnvironmentName("store.url"), "QUILLMOOR_STORE_URL");
}

TEST(ReleaseSettingsTest, ProblemsNameTheFileAndKeyButNeverAValue) {
  const std::string secret = "0123456789abcdefghijABCDEFGHIJ0123456789wxyz";
  struct Case {
    std::string user;
    std::string expected;
  };
  // The cases are an unknown key, a value of the wrong type, a text cut short, and a raw tab
  // inside a string, which JSON forbids. In the first the code itself is valid, so Describe has a
  // real value to hide.
  for (const Case& c : {Case{R"({"leaderboard": {"write_code": ")" + secret + R"(", "typo": "x"}})",
                             "user.json: leaderboard.typo: unknown setting, ignored"},
                        Case{R"({"leaderboard": {"write_code": 5}})", "user.json: leaderboard.write_code: expected a text"},
                        Case{R"({"leaderboard": )", "user.json: (syntax): "},
                        // A code pasted with a tab (or a line break) in it: the parser's message
                        // quotes the text it last read.
                        Case{R"({"leaderboard": {"write_code": ")" + secret + "\t\"}}", "user.json: (syntax): "}}) {
    auto r = ReleaseSettings::FromTexts(kBase, "base.json", c.user, "user.json", Env({}));
    ASSERT_EQ(r.problems.size(), 1u) << c.user;
    // rfind from position 0 tests for a prefix, leaving room for the parser's own words after a
    // syntax problem.
    EXPECT_EQ(r.problems[0].rfind(c.expected, 0), 0u) << r.problems[0];
    EXPECT_EQ(r.problems[0].find(secret), std::string::npos);
    EXPECT_EQ(r.settings.Describe().find(secret), std::string::npos);
  }
}

TEST(ReleaseSettingsTest, DescribeHidesSecrets) {
  auto r = ReleaseSettings::FromTexts(kBase, "base.json", "", "", Env({{"QUILLMOOR_LEADERBOARD_WRITE_CODE", "w-secret"},
                                                                        {"QUILLMOOR_LEADERBOARD_BASE_URL", "http://x/lb/"}}));
  const std::string listing = r.settings.Describe();
  EXPECT_EQ(listing.find("w-secret"), std::string::npos);
  // A secret that has a value is listed as set, so the listing still shows whether it was
  // configured.
  EXPECT_NE(listing.find("leaderboard.write_code = (set)"), std::string::npos);
  EXPECT_NE(listing.find("leaderboard.base_url = http://x/lb/"), std::string::npos);
  EXPECT_TRUE(ReleaseSettings::IsSecret("leaderboard.write_code"));
  EXPECT_FALSE(ReleaseSettings::IsSecret("leaderboard.read_code"));
}

TEST(ReleaseSettingsTest, ShippedFileHasEveryKeyEmptyAndTheUserFileIsOptional) {
  TempFolder userDir;
  auto r = ReleaseSettings::Load(DataDir(), userDir.Path(), Env({}));
  // The streamed message is evaluated only when the expectation fails, so problems[0] is not
  // touched while the list is empty.
  EXPECT_TRUE(r.problems.empty()) << r.problems[0];
  for (const char* key : {ReleaseSettings::kLeaderboardBaseUrl, ReleaseSettings::kLeaderboardWriteCode,
                          ReleaseSettings::kLeaderboardReadCode, ReleaseSettings::kStoreUrl}) {
    EXPECT_TRUE(r.settings.IsKnown(key)) << key;
  }
  for (const auto& [key, value] : r.settings.Values()) EXPECT_EQ(value, "") << key;

  // The same empty folder serves as both places. Exactly one problem shows that a missing shipped
  // file is reported and a missing user file is not.
  auto missing = ReleaseSettings::Load(userDir.Path(), userDir.Path(), Env({}));
  ASSERT_EQ(missing.problems.size(), 1u);
  EXPECT_NE(missing.problems[0].find("release.json: (file): cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace Quillmoor::testing
