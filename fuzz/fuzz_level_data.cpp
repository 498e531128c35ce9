// Fuzzes the level file loader: a refusal names the file and the field, an accepted file holds only
// values the game can use (segment positions 0 to 15, colour channels 0 to 1, finite numbers, an
// existing music loop), it writes back to a file that parses to the same records, and the
// designer's rules run on it with every problem naming the file. Relies on the level loader.
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "designer_data/level_data.h"
#include "fuzz_checks.h"
#include "sound/music_loops.h"

namespace {

using Json = nlohmann::json;
using Quillmoor::fuzz::Require;

constexpr const char* kFile = "fuzz/levels.json";

// Gives the channels in the order r, g, b, a. A NaN fails both comparisons, so it aborts here as
// well and needs no isfinite check.
Json Color(const glm::vec4& c) {
  for (int i = 0; i < 4; ++i) Require(c[i] >= 0.0f && c[i] <= 1.0f, "colour channels are from 0 to 1");
  return Json::array({c.r, c.g, c.b, c.a});
}

// Checks finiteness only and sets no range. It has to come before dumping because the library
// writes NaN and infinity as null, which would lose the value.
Json Finite(float v) {
  Require(std::isfinite(v), "numbers are finite");
  return v;
}

// Checks and writes in one pass, so a bad value aborts before any text is made from it. Levels,
// blocks and segment positions keep their order and the library sorts object keys, so equal
// records give equal text.
Json Write(const std::vector<Quillmoor::LevelConfiguration>& levels) {
  Json list = Json::array();
  for (const Quillmoor::LevelConfiguration& c : levels) {
    Require(c.backgroundMusicClip.loop >= 0 && c.backgroundMusicClip.loop < Quillmoor::MusicLoopCount(),
            "the music loop exists");
    Json blocks = Json::array();
    for (const Quillmoor::StackConfiguration& s : c.listStackConfiguration) {
      // The deadly list is held through a pointer, so this must come before the loop that
      // dereferences it. An empty list is fine and comes out as [].
      Require(s.listDeadlyPartIndex != nullptr, "every block has its deadly list");
      Json deadly = Json::array();
      for (Quillmoor::StackPartIndex p : *s.listDeadlyPartIndex) {
        const int index = static_cast<int>(p);
        Require(index >= 0 && index < Quillmoor::kStackPartIndexCount, "segment positions are 0 to 15");
        deadly.push_back(index);
      }
      // stackType goes out by name, while segment positions go out as numbers. The amounts,
      // angleUpdateAmount included, are written as read, with no check here.
      blocks.push_back({{"stackType", std::string(Quillmoor::ToString(s.stackType))},
                        {"minStackAmount", s.minStackAmount},
                        {"maxStackAmount", s.maxStackAmount},
                        {"initStackAngle", Finite(s.initStackAngle)},
                        {"angleUpdateAmount", s.angleUpdateAmount},
                        {"minCoinAmount", s.minCoinAmount},
                        {"maxCoinAmount", s.maxCoinAmount},
                        {"normalPartColor", Color(s.normalPartColor)},
                        {"deadlyPartColor", Color(s.deadlyPartColor)},
                        {"listDeadlyPartIndex", deadly}});
    }
    list.push_back({{"minLevel", c.minLevel},
                    {"maxLevel", c.maxLevel},
                    {"backgroundTopColor", Color(c.backgroundTopColor)},
                    {"backgroundBottomColor", Color(c.backgroundBottomColor)},
                    {"backgroundMusicClip", c.backgroundMusicClip.loop},
                    {"minTimeToCompleteLevel", c.minTimeToCompleteLevel},
                    {"maxTimeToCompleteLevel", c.maxTimeToCompleteLevel},
                    {"stackBreakToActiveImmortalMode", c.stackBreakToActiveImmortalMode},
                    {"immortalModeActiveTime", Finite(c.immortalModeActiveTime)},
                    {"minRotateSpeed", Finite(c.minRotateSpeed)},
                    {"maxRotateSpeed", Finite(c.maxRotateSpeed)},
                    {"minRotateTime", Finite(c.minRotateTime)},
                    {"maxRotateTime", Finite(c.maxRotateTime)},
                    {"listStackConfiguration", blocks}});
  }
  return {{"listLevelConfiguration", list}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::LevelDataResult r = Quillmoor::ParseLevelData(text, kFile);
  if (!r.ok) {
    // A refusal may name "comment" although Write never emits that field, so the round trip below
    // does not cover it.
    Require(Quillmoor::fuzz::IsProblemLine(r.error, kFile, {"listLevelConfiguration", "comment"}),
            "a refusal names the file, the field and the reason", r.error);
    return 0;
  }
  const std::string written = Write(r.levels).dump();
  const Quillmoor::LevelDataResult back = Quillmoor::ParseLevelData(written, kFile);
  Require(back.ok, "what was read writes back to a file that parses", back.error);
  // Comparing dumps covers just the fields Write lists: a field added to the records goes untested
  // until it is added there.
  Require(Write(back.levels).dump() == written, "what was read writes back to the same records", written);
  // Runs on the records as first read. A problem is no failure in itself, since an accepted file
  // may still break these rules; only the form of each line is checked, and "comment" is not an
  // allowed start here.
  for (const std::string& problem : Quillmoor::CheckLevelRules(r.levels, kFile)) {
    Require(Quillmoor::fuzz::IsProblemLine(problem, kFile, {"listLevelConfiguration"}),
            "a rule problem names the file, the field and the reason", problem);
  }
  return 0;
}
