// The level file: fields read with the record defaults for absent ones, refusal with file, field
// and reason, the designer's rules behind --check-data, and the shipped data passing them.
#include <cmath>

#include <gtest/gtest.h>

#include "designer_data/level_data.h"

namespace Quillmoor {
namespace {

// Feeds small JSON texts to ParseLevelData and checks the resulting records or the error message,
// then applies CheckLevelRules to hand-made records and to the shipped data. Parsing refuses a
// file for its form, such as an unknown field or a wrong type, and reports one error string; the
// rules judge records that parsed and return a list of problems, empty when there are none. The
// last test loads the shipped file through both stages, then compares its records with each other
// for tower length, deadly share, speed and colour contrast.
TEST(LevelData, ReadsEveryFieldAndKeepsTheRecordDefaultsForAbsentOnes) {
  const LevelDataResult r = ParseLevelData(R"({"listLevelConfiguration": [
      {"minLevel": 3, "maxLevel": 9, "backgroundTopColor": "#FF8000", "backgroundBottomColor": [0, 0.5, 1, 1],
       "minTimeToCompleteLevel": 40, "maxTimeToCompleteLevel": 41, "immortalModeActiveTime": 2.5,
       "listStackConfiguration": [{"stackType": "STACK_12_PARTS", "listDeadlyPartIndex": [0, 11],
                                   "deadlyPartColor": "#10203040"}]},
      {}]})",
                                           "levels.json");
  // Fatal on purpose, like the size check after it: the lines below index into r.levels.
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_EQ(r.levels.size(), 2u);
  const LevelConfiguration& a = r.levels[0];
  EXPECT_EQ(a.MinLevel(), 3);
  EXPECT_EQ(a.MaxLevel(), 9);
  // The hex pair 80 is 128, so green is 128 / 255, about 0.502.
  EXPECT_NEAR(a.BackgroundTopColor().g, 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(a.BackgroundBottomColor(), glm::vec4(0.0f, 0.5f, 1.0f, 1.0f));
  EXPECT_EQ(a.MinTimeToCompleteLevel(), 40);
  EXPECT_FLOAT_EQ(a.ImmortalModeActiveTime(), 2.5f);
  EXPECT_EQ(a.StackBreakToActiveImmortalMode(), 6);  // absent: the new record's value
  EXPECT_FLOAT_EQ(a.MaxRotateTime(), 60.0f);
  ASSERT_EQ(a.ListStackConfiguration().size(), 1u);
  const StackConfiguration& s = a.ListStackConfiguration()[0];
  EXPECT_EQ(s.StackType(), StackType::STACK_12_PARTS);
  EXPECT_EQ(s.MinStackAmount(), 20);
  EXPECT_EQ(s.AngleUpdateAmount(), 2);
  // 0 and 11 are the first and last positions of a ring with 12 parts, so both ends of the range
  // are read.
  EXPECT_EQ(*s.ListDeadlyPartIndex(), (std::vector<StackPartIndex>{StackPartIndex::STACK_PART_0, StackPartIndex::STACK_PART_11}));
  // Eight hex digits carry alpha in the last pair: 40 is 64, and 64 / 255 is about 0.251.
  EXPECT_NEAR(s.DeadlyPartColor().a, 64.0f / 255.0f, 1e-6f);
  // The upper bound of a level range is exclusive, so a maxLevel of 1 already shuts out level 1.
  EXPECT_EQ(r.levels[1].MaxLevel(), 1);  // an empty record serves no level
  // Records take the music loops in turn by their place in the list.
  EXPECT_EQ(r.levels[0].BackgroundMusicClip(), MusicForRecordIndex(0));
  EXPECT_EQ(r.levels[1].BackgroundMusicClip(), MusicForRecordIndex(1));
}

// A row holds one faulty text and a fragment of its message; leaving the file name out of the
// fragment lets the test check that part separately.
struct BadFile {
  const char* text;
  const char* expected;  // part of the message after the file name
};

class LevelDataRefusal : public ::testing::TestWithParam<BadFile> {};

TEST_P(LevelDataRefusal, NamesTheFileTheFieldAndTheReason) {
  const LevelDataResult r = ParseLevelData(GetParam().text, "data/levels.json");
  EXPECT_FALSE(r.ok);
  // rfind with start position 0 can match only at the front, so this is a "starts with" test. The
  // name given to ParseLevelData must lead the message.
  EXPECT_EQ(r.error.rfind("data/levels.json: ", 0), 0u) << r.error;
  EXPECT_NE(r.error.find(GetParam().expected), std::string::npos) << r.error;
}

// The rows go from broken syntax through wrong shape, type and range to names that do not exist.
// Several sit just past a limit: five hex digits instead of six, position 16 where 15 is the last,
// 3000000000 above the 32-bit maximum of 2147483647. The misspelt minStackAmunt must be refused,
// because otherwise the default would quietly stand in for the value the designer wrote.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataRefusal,
    ::testing::Values(
        BadFile{R"({"listLevelConfiguration": [)", "(syntax): parse error"},
        BadFile{R"([1, 2])", "(top): expected an object"},
        BadFile{R"({"levels": []})", "levels: unknown field"},
        BadFile{R"({"listLevelConfiguration": [{"minLevel": "one"}]})", "listLevelConfiguration[0].minLevel: expected a whole number"},
        BadFile{R"({"listLevelConfiguration": [{"maxLevel": 3000000000}]})", "maxLevel: outside the 32-bit range"},
        BadFile{R"({"listLevelConfiguration": [{"minRotateSpeed": "fast"}]})", "minRotateSpeed: expected a number"},
        BadFile{R"({"listLevelConfiguration": [{"backgroundTopColor": "#12345"}]})", "backgroundTopColor: expected \"#RRGGBB\""},
        BadFile{R"({"listLevelConfiguration": [{"backgroundTopColor": [1, 2, 0, 1]}]})", "backgroundTopColor[1]: expected a channel"},
        BadFile{R"({"listLevelConfiguration": [{"listStackConfiguration": [{"stackType": "STACK_7_PARTS"}]}]})",
                "listStackConfiguration[0].stackType: unknown stack kind \"STACK_7_PARTS\""},
        BadFile{R"({"listLevelConfiguration": [{"listStackConfiguration": [{"listDeadlyPartIndex": [16]}]}]})",
                "listDeadlyPartIndex[0]: expected a segment position from 0 to 15"},
        BadFile{R"({"listLevelConfiguration": [{"listStackConfiguration": [{"minStackAmunt": 3}]}]})",
                "listStackConfiguration[0].minStackAmunt: unknown field"},
        BadFile{R"({"listLevelConfiguration": [{"backgroundMusicClip": 999}]})", "backgroundMusicClip: no music loop 999"}));

// A record that serves every level from 1 with one good block.
LevelConfiguration Good() {
  LevelConfiguration c;
  c.minLevel = 1;
  // The top of the int range leaves no gap above level 1, so the coverage rule holds until a case
  // shortens the range.
  c.maxLevel = 2147483647;
  c.minTimeToCompleteLevel = c.maxTimeToCompleteLevel = 30;
  StackConfiguration s;
  s.stackType = StackType::STACK_8_PARTS;
  // 7 is the last position on a ring of 8. Being entry 0, it makes the position 8 added by a case
  // below show up as listDeadlyPartIndex[1].
  s.listDeadlyPartIndex->push_back(StackPartIndex::STACK_PART_7);
  c.listStackConfiguration.push_back(s);
  return c;
}

// The unbroken record has to give no problem at all first; otherwise a message found in a case
// below could come from Good() and not from the edit.
TEST(LevelRules, AcceptAGoodRecordAndNameEveryBrokenRule) {
  EXPECT_TRUE(CheckLevelRules({Good()}, "f").empty());

  // The lambdas below capture nothing, so each converts to this plain function pointer, with auto&
  // taken as the vector of records.
  struct Case {
    void (*breakIt)(std::vector<LevelConfiguration>&);
    const char* expected;
  };
  // Each edit damages an otherwise valid record. A minimum time of 31 passes the maximum of 30 by
  // one, and maxLevel = 500 leaves level 500 itself unserved because the bound is exclusive.
  const Case cases[] = {
      {[](auto& l) { l[0].minLevel = 2; }, "level 1 is served by no record"},
      {[](auto& l) { l[0].maxLevel = 500; }, "level 500 is served by no record"},
      {[](auto& l) {
         // The second record must exist before l[1] is edited. The ranges become 1 to 9 and 11
         // upwards, which leaves only level 10 open.
         l.push_back(Good());
         l[0].maxLevel = 10;
         l[1].minLevel = 11;
       },
       "level 10 is served by no record"},
      {[](auto& l) { l[0].listStackConfiguration.clear(); }, "listStackConfiguration: no blocks"},
      {[](auto& l) { l[0].minTimeToCompleteLevel = 31; }, "minTimeToCompleteLevel: greater than maxTimeToCompleteLevel"},
      {[](auto& l) { l[0].minRotateSpeed = 200.0f; }, "minRotateSpeed: greater than maxRotateSpeed"},
      {[](auto& l) { l[0].minRotateTime = 0.0f; }, "minRotateTime: must be above 0"},
      {[](auto& l) { l[0].stackBreakToActiveImmortalMode = 0; }, "stackBreakToActiveImmortalMode: must be at least 1"},
      {[](auto& l) { l[0].listStackConfiguration[0].minStackAmount = 21; }, "minStackAmount: greater than maxStackAmount"},
      {[](auto& l) { l[0].listStackConfiguration[0].maxCoinAmount = 0; }, "minCoinAmount: greater than maxCoinAmount"},
      {[](auto& l) { l[0].listStackConfiguration[0].listDeadlyPartIndex->push_back(StackPartIndex::STACK_PART_8); },
       "listDeadlyPartIndex[1]: position 8 does not exist on a ring of 8 segments (STACK_8_PARTS)"},
  };
  for (const Case& c : cases) {
    // A fresh record for each case, so the damage of one does not carry over into the next.
    std::vector<LevelConfiguration> levels = {Good()};
    c.breakIt(levels);
    const std::vector<std::string> problems = CheckLevelRules(levels, "f");
    ASSERT_FALSE(problems.empty()) << c.expected;
    bool found = false;
    // One edit may break more than one rule, so the wanted text may stand in any of the problems,
    // not just the first.
    for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "wanted: " << c.expected << "\nfirst: " << problems[0];
    EXPECT_EQ(problems[0].rfind("f: ", 0), 0u);
  }
}

TEST(LevelRules, TheShippedLevelsPassAndRiseInDifficulty) {
  const LevelDataResult data = LoadLevelData(QUILLMOOR_DATA_DIR);
  ASSERT_TRUE(data.ok) << data.error;
  const std::vector<std::string> problems = CheckLevelRules(data.levels, "levels.json");
  // Reports each problem as a failure of its own and goes on, so one run lists every rule the
  // shipped data breaks.
  for (const std::string& p : problems) ADD_FAILURE() << p;
  ASSERT_GE(data.levels.size(), 5u);
  // Later records: longer towers, more deadly positions per ring, faster turns.
  auto rings = [](const LevelConfiguration& c) {
    int n = 0;
    // Adds up the lower bounds, so this is the shortest tower the record can draw.
    for (const StackConfiguration& s : c.ListStackConfiguration()) n += s.MinStackAmount();
    return n;
  };
  // Averages the deadly fraction over the blocks, each block counting the same however many rings
  // it has. Two deadly of 8 and three of 6 give (0.25 + 0.5) / 2 = 0.375. It needs at least one
  // block, which the rules checked above demand.
  auto deadlyShare = [](const LevelConfiguration& c) {
    double share = 0.0;
    for (const StackConfiguration& s : c.ListStackConfiguration()) {
      share += static_cast<double>(s.ListDeadlyPartIndex()->size()) / PartCount(s.StackType());
    }
    return share / static_cast<double>(c.ListStackConfiguration().size());
  };
  const LevelConfiguration& first = data.levels.front();
  const LevelConfiguration& last = data.levels.back();
  EXPECT_EQ(first.MinLevel(), 1);
  EXPECT_LT(rings(first), rings(last));
  EXPECT_LT(deadlyShare(first), deadlyShare(last));
  // Compares the fastest turn of the first record with the slowest of the last, so the two speed
  // ranges may not even touch.
  EXPECT_LT(first.MaxRotateSpeed(), last.MinRotateSpeed());
  EXPECT_LT(first.MaxRotateTime(), last.MaxRotateTime());
  // Deadly segments stand apart by lightness, not hue alone (contrast ratio as for text), and
  // every block of a record has its own normal colour.
  auto luminance = [](const glm::vec4& c) {
    // Undoes the sRGB curve, because the channel weights below apply to linear light.
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    const auto& blocks = data.levels[i].ListStackConfiguration();
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      // The normal colour is on top of the fraction, so it must be the lighter one: white over
      // black gives 1.05 / 0.05 = 21, while a deadly colour lighter than the normal one falls
      // below 1 and fails.
      const float contrast = (luminance(blocks[k].NormalPartColor()) + 0.05f) / (luminance(blocks[k].DeadlyPartColor()) + 0.05f);
      EXPECT_GE(contrast, 4.5f) << "record " << i << " block " << k;
      // Looks only at earlier blocks, so each pair is compared once and no block with itself.
      for (std::size_t j = 0; j < k; ++j) EXPECT_NE(blocks[j].NormalPartColor(), blocks[k].NormalPartColor()) << "record " << i;
    }
  }
  // The curve comes in waves (a shorter or gentler record now and then, measured by the
  // difficulty tool), but once past the learning levels it never falls back to them: longer
  // towers, and deadly places as many at least (the walled towers from level 10 keep one pattern).
  const LevelConfiguration* learning = nullptr;
  // The record serving level 15 stands for the learning levels. The pointer refers into
  // data.levels, which is not changed afterwards.
  for (const LevelConfiguration& c : data.levels) {
    if (c.MinLevel() <= 15 && 15 < c.MaxLevel()) learning = &c;
  }
  ASSERT_NE(learning, nullptr);
  for (std::size_t i = 0; i < data.levels.size(); ++i) {
    // Records that start below level 30 are left out, so dips before that point are allowed.
    if (data.levels[i].MinLevel() < 30) continue;
    EXPECT_GT(rings(data.levels[i]), rings(*learning)) << "record " << i;
    EXPECT_GE(deadlyShare(data.levels[i]), deadlyShare(*learning)) << "record " << i;
  }
}

}  // namespace
}  // namespace Quillmoor
