// Input-script parsing with line-numbered errors.
#include "platform/headless/input_script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Quillmoor {
namespace {

constexpr float kReferenceWidth = 1080.0f;
// 1080 wide at every shape: the tallest (9:21) is 2520 high.
constexpr float kReferenceHeight = 2520.0f;

std::string_view Trim(std::string_view s) {
  // Lines are split at '\n' only, so '\r' is trimmed here to let files with CRLF endings parse.
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Splits off the next space-separated word.
std::string_view NextWord(std::string_view& rest) {
  rest = Trim(rest);
  std::size_t end = 0;
  while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end);
  // Trimming what is left lets callers test rest.empty() to learn that no argument follows, even
  // after trailing spaces.
  rest = Trim(rest);
  return word;
}

// Takes digits only, at most 12 of them, so a sign, a point or an inner space is refused and a
// frame can't be negative; out is written only on success.
bool ParseLong(std::string_view s, long& out) {
  if (s.empty() || s.size() > 12) return false;
  long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

bool ParseNumber(std::string_view s, double& out) {
  if (s.empty() || s.size() > 32) return false;
  // strtod needs terminated text, which a view into the script doesn't have.
  const std::string copy(s);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(copy.c_str(), &end);
  // The end check refuses trailing characters, as in "12px"; errno catches values out of range,
  // and isfinite refuses "inf" and "nan", which strtod accepts.
  if (errno != 0 || end != copy.c_str() + copy.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

ScriptParseResult Fail(int line, const std::string& reason) {
  ScriptParseResult r;
  r.ok = false;
  r.error = "line " + std::to_string(line) + ": " + reason;
  return r;
}

}  // namespace

// Handles one line per pass and stops at the first bad one, returning a fresh failed result, so a
// refused script never hands back the commands read before the error.
ScriptParseResult ParseInputScript(std::string_view text) {
  ScriptParseResult result;
  int lineNo = 0;
  // The lineNo test lets empty text through once; it then leaves at the blank-line check with an
  // ok result and no commands.
  while (!text.empty() || lineNo == 0) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    ++lineNo;
    // Everything after "text" is typed as it stands, "#" included; elsewhere "#" starts a comment.
    std::string_view probe = line;
    // Reads ahead on a copy: the first call skips the frame number, the second yields the command.
    // So "5 text #1" keeps its "#1", while "5 up # release" is cut to "5 up ".
    NextWord(probe);
    if (NextWord(probe) != "text") line = line.substr(0, line.find('#'));
    std::string_view rest = Trim(line);
    if (rest.empty()) {
      if (text.empty()) break;
      continue;
    }

    ScriptCommand cmd;
    cmd.line = lineNo;
    const std::string_view frameWord = NextWord(rest);
    if (!ParseLong(frameWord, cmd.frame)) return Fail(lineNo, "frame must be a whole number >= 0, got '" + std::string(frameWord) + "'");
    const std::string_view name = NextWord(rest);

    // Shared by down and move. Both words are taken before any check, so a missing number shows up
    // as an empty word, which ParseNumber refuses, and a third word leaves rest non-empty.
    auto point = [&](ScriptParseResult* err) {
      double x, y;
      const std::string_view xs = NextWord(rest), ys = NextWord(rest);
      if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || !rest.empty()) {
        *err = Fail(lineNo, std::string(name) + " needs X Y in reference pixels");
        return false;
      }
      // The edges count as inside: 1080 and 2520 are accepted.
      if (x < 0 || x > kReferenceWidth || y < 0 || y > kReferenceHeight) {
        *err = Fail(lineNo, std::string(name) + " position is outside the 1080-wide screen (y up to 2520)");
        return false;
      }
      cmd.x = static_cast<float>(x);
      cmd.y = static_cast<float>(y);
      return true;
    };
    auto noArgs = [&](ScriptParseResult* err) {
      if (rest.empty()) return true;
      *err = Fail(lineNo, std::string(name) + " takes no arguments");
      return false;
    };

    ScriptParseResult err;
    if (name == "down" || name == "move") {
      cmd.kind = name == "down" ? ScriptCommandKind::Down : ScriptCommandKind::Move;
      if (!point(&err)) return err;
    } else if (name == "up" || name == "pause" || name == "resume" || name == "quit") {
      cmd.kind = name == "up"      ? ScriptCommandKind::Up
                 : name == "pause" ? ScriptCommandKind::Pause
                 : name == "resume" ? ScriptCommandKind::Resume
                                    : ScriptCommandKind::Quit;
      if (!noArgs(&err)) return err;
      // The runner reads this flag to tell whether an unlimited run may end when the commands run
      // out.
      if (cmd.kind == ScriptCommandKind::Quit) result.script.hasQuit = true;
    } else if (name == "click") {
      cmd.kind = ScriptCommandKind::Click;
      cmd.text = std::string(NextWord(rest));
      if (cmd.text.empty() || !rest.empty()) return Fail(lineNo, "click needs one element name");
    } else if (name == "text") {
      cmd.kind = ScriptCommandKind::Text;
      // Takes the whole remainder, not one word: inner spaces are kept as written, those at either
      // end are already trimmed.
      cmd.text = std::string(rest);
      if (cmd.text.empty()) return Fail(lineNo, "text needs something to type");
    } else if (name == "clock") {
      const std::string_view arg = NextWord(rest);
      if (!rest.empty() || arg.empty()) return Fail(lineNo, "clock takes +SECONDS or YYYY-MM-DDTHH:MM:SS");
      // The leading '+' alone decides between a relative step and an absolute time.
      if (arg.front() == '+') {
        cmd.kind = ScriptCommandKind::ClockAdvance;
        // The sign test is still needed after the '+': "+-5" parses as -5 and is refused here.
        if (!ParseNumber(arg.substr(1), cmd.seconds) || cmd.seconds < 0) return Fail(lineNo, "clock +SECONDS needs a number of seconds");
      } else {
        cmd.kind = ScriptCommandKind::ClockSet;
        if (!ParseIsoLocal(std::string(arg), cmd.clock)) return Fail(lineNo, "clock time must be YYYY-MM-DDTHH:MM:SS, got '" + std::string(arg) + "'");
      }
    } else if (name.empty()) {
      return Fail(lineNo, "a frame number needs a command");
    } else {
      return Fail(lineNo, "unknown command '" + std::string(name) + "'");
    }
    result.script.commands.push_back(std::move(cmd));
    if (text.empty()) break;
  }
  // Lines may come in any frame order, but the runner's cursor only moves forward, so they must be
  // sorted. The sort has to be stable: a down and an up on the same frame would otherwise be free
  // to swap.
  std::stable_sort(result.script.commands.begin(), result.script.commands.end(),
                   [](const ScriptCommand& a, const ScriptCommand& b) { return a.frame < b.frame; });
  return result;
}

}  // namespace Quillmoor
