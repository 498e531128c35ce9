// Level file reading and the designer's rules. The JSON is walked with explicit type checks so
// that nothing throws; a syntax error is reported through a SAX handler that keeps the message.
#include "designer_data/level_data.h"

#include "engine/data/data_reader.h"

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "progression/saved_level.h"
#include "sound/music_loops.h"

namespace Quillmoor {
namespace {

using Json = nlohmann::json;

// Walks the level records with a type check before each value is taken, because the JSON library
// throws on a wrong type. Level calls Stack for each block, and both lean on the field readers
// Int, Float and Color. A field reader returns true and leaves its output alone when the key is
// missing, so the defaults set by the caller survive. On a failure every method returns false, and
// its caller returns at once.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Only the first problem is kept. The fixed false result lets callers write "return Fail(...)".
  bool Fail(const std::string& field, const std::string& reason) {
    if (error_.empty()) error_ = file_ + ": " + field + ": " + reason;
    return false;
  }
  const std::string& error() const { return error_; }

  // Every key of `object` must be one of `known`.
  bool OnlyKnown(const Json& object, const std::string& path, std::initializer_list<const char*> known) {
    // The caller must have made sure that this is an object: key() throws on the iterator of an
    // array. Refusing unknown keys matters because a misspelt one would otherwise pass as a
    // missing field and leave the default.
    for (auto it = object.begin(); it != object.end(); ++it) {
      const bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; });
      if (!ok) return Fail(Join(path, it.key()), "unknown field");
    }
    return true;
  }

  bool Int(const Json& object, const std::string& path, const char* key, int& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    // 10.0 is a floating-point number to the JSON library and is refused here, even though its
    // value is whole.
    if (!it->is_number_integer()) return Fail(Join(path, key), "expected a whole number");
    // A large unsigned value would turn negative in the cast: 18446744073709551615 would become -1
    // and pass the range test. Capping it at 2^62 first keeps it positive and far above the 32-bit
    // limit, so it is refused below.
    const std::int64_t v = it->is_number_unsigned() ? static_cast<std::int64_t>(std::min<std::uint64_t>(
                                                          it->get<std::uint64_t>(), std::uint64_t{1} << 62))
                                                    : it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      return Fail(Join(path, key), "outside the 32-bit range");
    }
    out = static_cast<int>(v);
    return true;
  }

  bool Float(const Json& object, const std::string& path, const char* key, float& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    if (!it->is_number()) return Fail(Join(path, key), "expected a number");
    const double v = it->get<double>();
    // Written as a negated "at most" so that NaN fails as well. It also stops values such as 1e39,
    // which fit a double but not a float.
    if (!(std::abs(v) <= std::numeric_limits<float>::max())) return Fail(Join(path, key), "not a finite float");
    out = static_cast<float>(v);
    return true;
  }

  // "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with each channel 0..1.
  bool Color(const Json& object, const std::string& path, const char* key, glm::vec4& out) {
    const auto it = object.find(key);
    if (it == object.end()) return true;
    const std::string field = Join(path, key);
    if (it->is_string()) {
      const std::string& s = it->get_ref<const std::string&>();
      // This check is what keeps stoi below from throwing, as only hex digits in full pairs get
      // past it. The cast to unsigned char is needed because isxdigit is undefined for negative
      // values.
      const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                           std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
      if (!shapeOk) return Fail(field, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
      // All channels start at 1, so the six-digit form, which never writes the fourth, comes out
      // opaque.
      glm::vec4 c(1.0f);
      // Channel i takes the two digits at 1 + 2i. Seven characters give i = 0 to 2 and nine give 0
      // to 3; "#FF8000" becomes 1, 128/255 (about 0.502), 0, with alpha 1.
      for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        c[static_cast<int>(i)] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
      }
      out = c;
      return true;
    }
    // An array of any other length falls through to the general colour error. The list form must
    // give alpha, unlike the hex form.
    if (it->is_array() && it->size() == 4) {
      glm::vec4 c(0.0f);
      for (std::size_t i = 0; i < 4; ++i) {
        const Json& v = (*it)[i];
        // is_number has to come first, since get<double> throws on text. The limits 0 and 1
        // themselves are allowed.
        if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
          return Fail(field + "[" + std::to_string(i) + "]", "expected a channel from 0 to 1");
        }
        c[static_cast<int>(i)] = static_cast<float>(v.get<double>());
      }
      out = c;
      return true;
    }
    return Fail(field, "expected a colour: \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
  }

  // Only the shape and type of one block's fields are checked here. Whether the amounts make sense
  // together, or a position exists on the chosen ring, is left to CheckLevelRules.
  bool Stack(const Json& j, const std::string& path, StackConfiguration& s) {
    if (!j.is_object()) return Fail(path, "expected an object");
    if (!OnlyKnown(j, path,
                   {"stackType", "minStackAmount", "maxStackAmount", "initStackAngle", "angleUpdateAmount",
                    "minCoinAmount", "maxCoinAmount", "normalPartColor", "deadlyPartColor", "listDeadlyPartIndex"})) {
      return false;
    }
    if (const auto it = j.find("stackType"); it != j.end()) {
      if (!it->is_string()) return Fail(Join(path, "stackType"), "expected a name such as \"STACK_8_PARTS\"");
      const std::string& name = it->get_ref<const std::string&>();
      bool found = false;
      // Names are matched against ToString of each kind, so the spelling lives in one place and a
      // new kind is accepted once kStackTypeCount and ToString cover it.
      for (int k = 0; k < kStackTypeCount; ++k) {
        if (ToString(static_cast<StackType>(k)) == name) {
          s.stackType = static_cast<StackType>(k);
          found = true;
        }
      }
      if (!found) return Fail(Join(path, "stackType"), "unknown stack kind \"" + name + "\"");
    }
    if (!Int(j, path, "minStackAmount", s.minStackAmount) || !Int(j, path, "maxStackAmount", s.maxStackAmount) ||
        !Float(j, path, "initStackAngle", s.initStackAngle) || !Int(j, path, "angleUpdateAmount", s.angleUpdateAmount) ||
        !Int(j, path, "minCoinAmount", s.minCoinAmount) || !Int(j, path, "maxCoinAmount", s.maxCoinAmount) ||
        !Color(j, path, "normalPartColor", s.normalPartColor) || !Color(j, path, "deadlyPartColor", s.deadlyPartColor)) {
      return false;
    }
    // Each block gets a list of its own, even when the file gives none: CheckLevelRules
    // dereferences the pointer without a null test, and copies of a block share the list it points
    // to.
    s.listDeadlyPartIndex = std::make_shared<std::vector<StackPartIndex>>();
    if (const auto it = j.find("listDeadlyPartIndex"); it != j.end()) {
      const std::string field = Join(path, "listDeadlyPartIndex");
      if (!it->is_array()) return Fail(field, "expected a list of segment positions 0 to 15");
      for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& v = (*it)[i];
        // The integer test comes first because get throws on text, and 3.0 is refused by it. The
        // limit is the same for every ring kind at this point; position 12 passes even for a ring
        // with fewer segments.
        if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() >= kStackPartIndexCount) {
          return Fail(field + "[" + std::to_string(i) + "]", "expected a segment position from 0 to 15");
        }
        s.listDeadlyPartIndex->push_back(static_cast<StackPartIndex>(v.get<std::int64_t>()));
      }
    }
    return true;
  }

  // Fills c on top of the values it arrives with. ParseLevelData has already put a music loop in
  // it, and fields missing from the file keep what c holds.
  bool Level(const Json& j, const std::string& path, LevelConfiguration& c) {
    if (!j.is_object()) return Fail(path, "expected an object");
    if (!OnlyKnown(j, path,
                   {"minLevel", "maxLevel", "backgroundTopColor", "backgroundBottomColor", "backgroundMusicClip",
                    "minTimeToCompleteLevel", "maxTimeToCompleteLevel", "stackBreakToActiveImmortalMode",
                    "immortalModeActiveTime", "minRotateSpeed", "maxRotateSpeed", "minRotateTime", "maxRotateTime",
                    "listStackConfiguration", "comment"})) {
      return false;
    }
    // Read into a plain int that starts from the loop already chosen, so a record without the key
    // writes the same loop back.
    int music = c.backgroundMusicClip.loop;
    if (!Int(j, path, "minLevel", c.minLevel) || !Int(j, path, "maxLevel", c.maxLevel) ||
        !Color(j, path, "backgroundTopColor", c.backgroundTopColor) ||
        !Color(j, path, "backgroundBottomColor", c.backgroundBottomColor) || !Int(j, path, "backgroundMusicClip", music) ||
        !Int(j, path, "minTimeToCompleteLevel", c.minTimeToCompleteLevel) ||
        !Int(j, path, "maxTimeToCompleteLevel", c.maxTimeToCompleteLevel) ||
        !Int(j, path, "stackBreakToActiveImmortalMode", c.stackBreakToActiveImmortalMode) ||
        !Float(j, path, "immortalModeActiveTime", c.immortalModeActiveTime) ||
        !Float(j, path, "minRotateSpeed", c.minRotateSpeed) || !Float(j, path, "maxRotateSpeed", c.maxRotateSpeed) ||
        !Float(j, path, "minRotateTime", c.minRotateTime) || !Float(j, path, "maxRotateTime", c.maxRotateTime)) {
      return false;
    }
    // The range is tested only when the file names a loop; the loop picked from the record's
    // position is not questioned here.
    if (j.contains("backgroundMusicClip") && (music < 0 || music >= MusicLoopCount())) {
      return Fail(Join(path, "backgroundMusicClip"), "no music loop " + std::to_string(music) + " (there are " +
                                                         std::to_string(MusicLoopCount()) + ")");
    }
    c.backgroundMusicClip.loop = music;
    // The comment is for people editing the file: it must be text, and it is not stored.
    if (const auto it = j.find("comment"); it != j.end() && !it->is_string()) return Fail(Join(path, "comment"), "expected text");
    if (const auto it = j.find("listStackConfiguration"); it != j.end()) {
      const std::string field = Join(path, "listStackConfiguration");
      if (!it->is_array()) return Fail(field, "expected a list of blocks");
      for (std::size_t i = 0; i < it->size(); ++i) {
        StackConfiguration s;
        // Paths grow as the walk goes down, so an error deep in a block reads like
        // "listLevelConfiguration[2].listStackConfiguration[0].maxCoinAmount".
        if (!Stack((*it)[i], field + "[" + std::to_string(i) + "]", s)) return false;
        c.listStackConfiguration.push_back(std::move(s));
      }
    }
    return true;
  }

  // With an empty path, as for the top object, the key stands alone and has no leading dot.
  static std::string Join(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }

 private:
  std::string file_;
  std::string error_;
};

}  // namespace

MusicClipRef MusicForRecordIndex(int recordIndex) { return MusicClipRef{MusicLoopForRecord(recordIndex)}; }

// Two readers share the work: DataReader parses the text and reports syntax errors, Reader then
// checks the content. The first bad record ends the parse. Records read before it stay in
// result.levels, so callers must go by ok, as LoadDesignerData does.
LevelDataResult ParseLevelData(const std::string& text, const std::string& fileName) {
  LevelDataResult result;
  Json root;
  DataReader syntax(fileName);
  if (!syntax.Parse(text, root)) {
    result.error = syntax.error();
    return result;
  }
  Reader reader(fileName);
  // Copies the reader's error into the result and returns it, so Fail must have been called before
  // this.
  auto fail = [&] {
    result.error = reader.error();
    return result;
  };
  if (!root.is_object()) {
    reader.Fail("(top)", "expected an object with \"listLevelConfiguration\"");
    return fail();
  }
  if (!reader.OnlyKnown(root, "", {"listLevelConfiguration", "comment"})) return fail();
  const auto list = root.find("listLevelConfiguration");
  if (list == root.end() || !list->is_array()) {
    reader.Fail("listLevelConfiguration", "expected a list of level records");
    return fail();
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    LevelConfiguration c;
    // The default loop follows the record's position and must be set before Level runs, so that a
    // loop named in the file wins over it.
    c.backgroundMusicClip = MusicForRecordIndex(static_cast<int>(i));
    if (!reader.Level((*list)[i], "listLevelConfiguration[" + std::to_string(i) + "]", c)) return fail();
    result.levels.push_back(std::move(c));
  }
  result.ok = true;
  return result;
}

// The path given to ParseLevelData serves only as the label in its errors; the text has been read
// by then.
LevelDataResult LoadLevelData(const std::string& contentDir) {
  const std::string path = contentDir + "/" + kLevelDataFile;
  std::string text;
  std::string reason;
  if (!ReadDataFile(path, text, reason)) {
    LevelDataResult r;
    r.error = path + ": " + reason;
    return r;
  }
  return ParseLevelData(text, path);
}

// Checks values that parse well but cannot be played, and goes through every record instead of
// stopping at the first problem. It expects records made by Reader, whose list of deadly positions
// is never null. One record can add several lines.
std::vector<std::string> CheckLevelRules(const std::vector<LevelConfiguration>& levels, const std::string& fileName) {
  std::vector<std::string> problems;
  auto problem = [&](const std::string& field, const std::string& reason) {
    problems.push_back(fileName + ": " + field + ": " + reason);
  };
  if (levels.empty()) problem("listLevelConfiguration", "no level records");
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelConfiguration& c = levels[i];
    const std::string at = "listLevelConfiguration[" + std::to_string(i) + "]";
    auto range = [&](const char* minName, double lo, const char* maxName, double hi) {
      if (lo > hi) problem(at + "." + minName, std::string("greater than ") + maxName);
    };
    range("minLevel", c.minLevel, "maxLevel", c.maxLevel);
    // The upper end is excluded: 5 to 6 serves level 5 alone, and 5 to 5 serves nothing. When the
    // minimum is the larger one, this line is added next to the one about the order.
    if (c.minLevel >= c.maxLevel) problem(at + ".maxLevel", "the range serves no level (maxLevel is excluded)");
    range("minTimeToCompleteLevel", c.minTimeToCompleteLevel, "maxTimeToCompleteLevel", c.maxTimeToCompleteLevel);
    if (c.minTimeToCompleteLevel < 0) problem(at + ".minTimeToCompleteLevel", "below 0");
    range("minRotateSpeed", c.minRotateSpeed, "maxRotateSpeed", c.maxRotateSpeed);
    range("minRotateTime", c.minRotateTime, "maxRotateTime", c.maxRotateTime);
    // The negated form also catches NaN, which "<= 0" would let through.
    if (!(c.minRotateTime > 0.0f)) problem(at + ".minRotateTime", "must be above 0 (a phase of 0 s never lets a frame pass)");
    if (c.stackBreakToActiveImmortalMode < 1) problem(at + ".stackBreakToActiveImmortalMode", "must be at least 1");
    if (!(c.immortalModeActiveTime > 0.0f)) problem(at + ".immortalModeActiveTime", "must be above 0");
    if (c.listStackConfiguration.empty()) problem(at + ".listStackConfiguration", "no blocks: the level would have no ring");
    for (std::size_t k = 0; k < c.listStackConfiguration.size(); ++k) {
      const StackConfiguration& s = c.listStackConfiguration[k];
      const std::string sat = at + ".listStackConfiguration[" + std::to_string(k) + "]";
      range("minStackAmount", s.minStackAmount, "maxStackAmount", s.maxStackAmount);
      if (s.minStackAmount < 1) problem(sat + ".minStackAmount", "must be at least 1");
      range("minCoinAmount", s.minCoinAmount, "maxCoinAmount", s.maxCoinAmount);
      if (s.minCoinAmount < 0) problem(sat + ".minCoinAmount", "below 0");
      const int parts = PartCount(s.stackType);
      for (std::size_t d = 0; d < s.listDeadlyPartIndex->size(); ++d) {
        const int index = static_cast<int>((*s.listDeadlyPartIndex)[d]);
        // Positions count from 0, so on a ring of 8 segments 7 is the last and 8 is reported.
        if (index >= parts) {
          problem(sat + ".listDeadlyPartIndex[" + std::to_string(d) + "]",
                  "position " + std::to_string(index) + " does not exist on a ring of " + std::to_string(parts) +
                      " segments (" + std::string(ToString(s.stackType)) + ")");
        }
      }
      // A list shorter than the ring cannot cover it, so the search is skipped. A long enough list
      // proves nothing yet, as it may hold repeats: with 8 segments, the positions 0 to 6 and a
      // second 0 make eight entries but leave 7 free. Hence each position is looked up.
      if (static_cast<int>(s.listDeadlyPartIndex->size()) >= parts) {
        bool all = true;
        for (int p = 0; p < parts; ++p) {
          // Once one segment is found to be free, all stays false and the && skips the remaining
          // searches.
          all = all && std::find(s.listDeadlyPartIndex->begin(), s.listDeadlyPartIndex->end(),
                                 static_cast<StackPartIndex>(p)) != s.listDeadlyPartIndex->end();
        }
        if (all) problem(sat + ".listDeadlyPartIndex", "every segment is deadly: the ring cannot be smashed");
      }
    }
  }
  // Coverage: every level from 1 to the largest int32 - 1 is served (maxLevel is excluded, so
  // an open-ended last record has maxLevel 2147483647).
  const int highest = HighestServedLevel(levels);
  // If the highest level served is 120, the message names 121. The sum is made in 64 bits, so
  // adding 1 cannot overflow.
  if (highest < kHighestPlayableLevel) {
    problem("listLevelConfiguration", "level " + std::to_string(std::int64_t{highest} + 1) +
                                          " is served by no record (the last record should end at 2147483647)");
  }
  return problems;
}

}  // namespace Quillmoor
