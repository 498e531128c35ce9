// Fuzzes the ball list loader: a refusal names the file and the field; an accepted list has at
// least one ball, unique non-empty names outside the game's own keys, prices of 0 or more and
// colour channels from 0 to 1, and writes back to a file that parses to the same balls. The shop's
// rules run on it with every problem naming the file. Relies on the ball loader.
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "designer_data/ball_data.h"
#include "fuzz_checks.h"

namespace {

using Json = nlohmann::json;
using Quillmoor::fuzz::Require;

constexpr const char* kFile = "fuzz/balls.json";

Json Color(const glm::vec4& c) {
  for (int i = 0; i < 4; ++i) Require(c[i] >= 0.0f && c[i] <= 1.0f, "colour channels are from 0 to 1");
  return Json::array({c.r, c.g, c.b, c.a});
}

Json Write(const std::vector<Quillmoor::BallDefinition>& balls) {
  Json list = Json::array();
  std::set<std::string> names;
  for (const Quillmoor::BallDefinition& b : balls) {
    Require(!b.name.empty() && b.name.rfind("QMOOR_", 0) != 0, "a name is set and not one of the game's keys", b.name);
    Require(names.insert(b.name).second, "names are unique", b.name);
    Require(b.price >= 0, "prices are 0 or more");
    list.push_back({{"name", b.name},
                    {"price", b.price},
                    {"look", std::string(Quillmoor::BallLookName(b.style.look))},
                    {"primary", Color(b.style.primary)},
                    {"secondary", Color(b.style.secondary)},
                    {"lockedColor", Color(b.lockedColor)},
                    {"unlockedColor", Color(b.unlockedColor)}});
  }
  return {{"balls", list}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const Quillmoor::BallDataResult r = Quillmoor::ParseBallData(text, kFile);
  if (!r.ok) {
    Require(r.balls.empty(), "a refused file gives no balls");
    Require(Quillmoor::fuzz::IsProblemLine(r.error, kFile, {"balls"}), "a refusal names the file, the field and the reason",
            r.error);
    return 0;
  }
  Require(!r.balls.empty(), "an accepted list has a ball");
  const std::string written = Write(r.balls).dump();
  const Quillmoor::BallDataResult back = Quillmoor::ParseBallData(written, kFile);
  Require(back.ok, "what was read writes back to a file that parses", back.error);
  Require(Write(back.balls).dump() == written, "what was read writes back to the same balls", written);
  for (const std::string& problem : Quillmoor::CheckBallRules(r.balls, kFile)) {
    Require(Quillmoor::fuzz::IsProblemLine(problem, kFile, {"balls"}), "a rule problem names the file and the field",
            problem);
  }
  return 0;
}
