// Parsing of the --store text. Relies only on the standard library.
#include "store_address.h"

namespace Quillmoor {

namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kRedisPrefix = "redis://";

std::optional<int> ParseNumber(std::string_view digits, int low, int high) {
  // Six digits at most keep the sum within an int. Leading zeros count too: "000080" is 80,
  // "0000080" is refused.
  if (digits.empty() || digits.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

bool IsHostByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
         c == '-' || c == '_';
}

bool IsIpv6Byte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
         c == '.';
}

std::optional<StoreAddress> ParseRedis(std::string_view rest) {
  StoreAddress address;
  address.kind = StoreAddress::Kind::kRedis;
  // Brackets are needed because an IPv6 address has colons of its own. "[::1]:6379/2" gives host
  // "::1" and leaves ":6379/2", the same shape the other branch leaves.
  if (!rest.empty() && rest.front() == '[') {
    const std::size_t close = rest.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    address.host = std::string(rest.substr(1, close - 1));
    for (const char c : address.host) {
      if (!IsIpv6Byte(c)) return std::nullopt;
    }
    rest.remove_prefix(close + 1);
  } else {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    address.host = std::string(rest.substr(0, colon));
    for (const char c : address.host) {
      if (!IsHostByte(c)) return std::nullopt;
    }
    rest.remove_prefix(colon);
  }
  if (rest.empty() || rest.front() != ':') return std::nullopt;
  rest.remove_prefix(1);
  const std::size_t slash = rest.find('/');
  // Without a slash, substr takes all that is left. In "user:pw@host:6379" the port text would be
  // "pw@host:6379", which is refused for its first letter.
  const auto port = ParseNumber(rest.substr(0, slash), 1, 65535);
  if (!port) return std::nullopt;
  address.port = *port;
  if (slash != std::string_view::npos) {
    // A slash with nothing after it is refused, since ParseNumber takes no empty text.
    const auto database = ParseNumber(rest.substr(slash + 1), 0, 999999);
    if (!database) return std::nullopt;
    address.database = *database;
  }
  return address;
}

}  // namespace

std::optional<StoreAddress> ParseStoreAddress(std::string_view text) {
  if (text.substr(0, kSqlitePrefix.size()) == kSqlitePrefix) {
    if (text.size() == kSqlitePrefix.size()) return std::nullopt;
    // `kind` is already kSqlite by default, so only the path needs setting.
    StoreAddress address;
    address.path = std::string(text.substr(kSqlitePrefix.size()));
    return address;
  }
  if (text.substr(0, kRedisPrefix.size()) == kRedisPrefix) {
    return ParseRedis(text.substr(kRedisPrefix.size()));
  }
  return std::nullopt;
}

}  // namespace Quillmoor
