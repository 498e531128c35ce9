// Parsing and answering the leaderboard's two requests. The target is taken raw, because a generic
// URL decoder turns "%2f" into a path separator and keeps "+" as it is, both wrong for a name.
// Relies on BoardStore.
#include "board_protocol.h"

#include <array>
#include <cassert>
#include <charconv>

namespace Quillmoor {

namespace {

constexpr std::string_view kReadAction = "pipe";
constexpr std::string_view kWriteAction = "add-pipe";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

BoardReply Reply(int status, std::string_view body) { return BoardReply{status, std::string(body)}; }

// What the client sees of a store failure: both are failed reads to the game.
BoardReply StoreFailure(StoreStatus status) {
  return status == StoreStatus::kUnavailable ? Reply(503, "store unavailable\n")
                                             : Reply(500, "store failed\n");
}

BoardReply ReadBoard(BoardStore& store, std::size_t read_limit) {
  std::vector<BoardEntry> entries;
  const StoreStatus status = store.ReadBest(read_limit, entries);
  if (status != StoreStatus::kOk) return StoreFailure(status);
  BoardReply reply{200, {}};
  // Most lines ("Ann Lee|12\n") are far shorter than 32 bytes; a longer one only grows the body.
  reply.body.reserve(entries.size() * 32);
  for (const BoardEntry& entry : entries) {
    reply.body += entry.name;
    reply.body += '|';
    reply.body += std::to_string(entry.score);
    reply.body += '\n';
  }
  return reply;
}

BoardReply WriteEntry(std::string_view name_segment, std::string_view score_segment,
                      BoardStore& store) {
  const auto name = DecodeNameSegment(name_segment);
  if (!name) return Reply(400, "bad escape in name\n");
  if (!IsAcceptableName(*name)) return Reply(400, "name refused\n");
  const auto score = ParseScore(score_segment);
  if (!score) return Reply(400, "score is not a whole number\n");
  const StoreStatus status = store.Submit(*name, *score);
  if (status == StoreStatus::kRefused) return Reply(400, "score out of the store's range\n");
  if (status != StoreStatus::kOk) return StoreFailure(status);
  return Reply(200, "OK\n");
}

}  // namespace

std::optional<std::string> DecodeNameSegment(std::string_view segment) {
  std::string name;
  name.reserve(segment.size());
  for (std::size_t i = 0; i < segment.size(); ++i) {
    const char c = segment[i];
    if (c == '+') {
      name += ' ';
    } else if (c == '%') {
      if (i + 2 >= segment.size()) return std::nullopt;
      const int high = HexValue(segment[i + 1]);
      const int low = HexValue(segment[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      name += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      name += c;
    }
  }
  return name;
}

bool IsAcceptableName(std::string_view name) {
  if (name.empty() || name.size() > kMaxBoardNameBytes) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '|' || byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

std::optional<std::int64_t> ParseScore(std::string_view segment) {
  const std::size_t digits_from = (!segment.empty() && segment.front() == '-') ? 1 : 0;
  if (segment.size() == digits_from) return std::nullopt;
  for (std::size_t i = digits_from; i < segment.size(); ++i) {
    if (segment[i] < '0' || segment[i] > '9') return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
  if (error != std::errc() || end != segment.data() + segment.size()) return std::nullopt;
  return value;
}

bool CodeMatches(std::string_view presented, std::string_view expected) {
  // No early exit: every byte of the real code is looked at whatever the presented text holds.
  unsigned difference = presented.size() == expected.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const unsigned char given = i < presented.size() ? static_cast<unsigned char>(presented[i]) : 0;
    difference |= given ^ static_cast<unsigned char>(expected[i]);
  }
  return difference == 0;
}

namespace {

// A target cut into its segments below "/lb/": code / action / at most two arguments; a fifth
// segment only marks the request as too long. `count` is 0 outside the board's paths.
struct BoardTarget {
  std::array<std::string_view, 5> segments;
  std::size_t count = 0;
};

BoardTarget SplitTarget(std::string_view target) {
  if (const auto query = target.find('?'); query != std::string_view::npos) {
    target = target.substr(0, query);
  }
  BoardTarget split;
  if (target.substr(0, kBoardPathPrefix.size()) != kBoardPathPrefix) return split;
  std::string_view rest = target.substr(kBoardPathPrefix.size());
  for (;;) {
    const std::size_t slash = rest.find('/');
    split.segments[split.count++] = rest.substr(0, slash);
    if (slash == std::string_view::npos || split.count == split.segments.size()) break;
    rest.remove_prefix(slash + 1);
  }
  return split;
}

}  // namespace

bool IsBoardRead(std::string_view target, const BoardCodes& codes) {
  const BoardTarget split = SplitTarget(target);
  return split.count == 2 && split.segments[1] == kReadAction &&
         CodeMatches(split.segments[0], codes.read_code);
}

BoardReply HandleBoardRequest(std::string_view target, const BoardCodes& codes, BoardStore& store,
                              std::size_t read_limit) {
  assert(read_limit >= 1);
  const BoardTarget split = SplitTarget(target);
  if (split.count < 2) return Reply(404, "not found\n");
  const std::size_t count = split.count;
  const std::string_view code = split.segments[0];
  const std::string_view action = split.segments[1];

  if (action == kReadAction) {
    if (!CodeMatches(code, codes.read_code)) return Reply(403, "forbidden\n");
    if (count != 2) return Reply(400, "malformed request\n");
    return ReadBoard(store, read_limit);
  }
  if (action == kWriteAction) {
    if (!CodeMatches(code, codes.write_code)) return Reply(403, "forbidden\n");
    if (count != 4) return Reply(400, "malformed request\n");
    return WriteEntry(split.segments[2], split.segments[3], store);
  }
  return Reply(404, "not found\n");
}

}  // namespace Quillmoor
