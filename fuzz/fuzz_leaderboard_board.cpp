// Fuzzes the leaderboard read body: the lines are the body's non-empty '\n' pieces in order, every
// entry comes from one line, and the entries written back as "name|level" lines parse to the same
// entries. Relies on the wire functions only.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_checks.h"
#include "services/leaderboard_wire.h"

using Quillmoor::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  const std::vector<std::string_view> lines = Quillmoor::SplitBoardLines(body);
  std::string joined;
  const char* last = body.data();
  for (std::string_view line : lines) {
    Require(!line.empty(), "a line is never empty");
    Require(line.find('\n') == std::string_view::npos, "a line holds no line break", line);
    Require(line.data() >= last && line.data() + line.size() <= body.data() + body.size(),
            "lines are pieces of the body, in order", line);
    last = line.data() + line.size();
    joined.append(line);
  }
  std::string withoutBreaks(body);
  withoutBreaks.erase(std::remove(withoutBreaks.begin(), withoutBreaks.end(), '\n'), withoutBreaks.end());
  Require(joined == withoutBreaks, "the lines hold every byte of the body but the line breaks");

  const std::vector<Quillmoor::LeaderboardParams> entries = Quillmoor::ParseBoard(body);
  Require(entries.size() <= lines.size(), "at most one entry per line");
  std::string again;
  for (const auto& e : entries) {
    Require(e.Username().find('|') == std::string::npos && e.Username().find('\n') == std::string::npos,
            "a name holds no field or line separator", e.Username());
    again += e.Username() + "|" + std::to_string(e.Level()) + "\n";
  }
  const std::vector<Quillmoor::LeaderboardParams> back = Quillmoor::ParseBoard(again);
  Require(back.size() == entries.size(), "entries written back parse to as many entries", again);
  for (std::size_t i = 0; i < back.size(); ++i) {
    Require(back[i].Username() == entries[i].Username() && back[i].Level() == entries[i].Level(),
            "entries written back parse to the same entries", again);
  }
  return 0;
}
