// The server's --store text: which store holds the board, "sqlite:FILE" or "redis://HOST:PORT[/DB]".
// Plain parsing, no I/O.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Quillmoor {

struct StoreAddress {
  enum class Kind { kSqlite, kRedis };
  Kind kind = Kind::kSqlite;
  std::string path;  // SQLite: the file
  std::string host;  // Redis: a name or an address, IPv6 without its brackets
  int port = 0;
  int database = 0;
};

// "sqlite:FILE" with a non-empty FILE (taken as it is), or "redis://HOST:PORT" with an optional
// "/DB": HOST a name, an IPv4 address or an IPv6 address in brackets, PORT 1 to 65535, DB a decimal
// number from 0 to 999999. Empty for anything else (user names, passwords and queries included).
std::optional<StoreAddress> ParseStoreAddress(std::string_view text);

}  // namespace Quillmoor
