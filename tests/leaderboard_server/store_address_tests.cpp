// The server's --store text: the two forms it takes and the near misses it refuses.
#include <gtest/gtest.h>

#include "store_address.h"

namespace Quillmoor {
namespace {

// Feeds address texts to ParseStoreAddress, whose result tests false for a refused text and
// otherwise carries a kind with a file path or a host, port and database number.
TEST(StoreAddressTest, ReadsAnSqliteFileOrARedisAddress) {
  const auto sqlite = ParseStoreAddress("sqlite:data/board.db");
  ASSERT_TRUE(sqlite);
  EXPECT_EQ(sqlite->kind, StoreAddress::Kind::kSqlite);
  EXPECT_EQ(sqlite->path, "data/board.db");
  // Only the text up to the first colon is cut off, so SQLite's in-memory name keeps its own
  // colons.
  EXPECT_EQ(ParseStoreAddress("sqlite::memory:")->path, ":memory:");

  const struct {
    const char* text;
    // Without the brackets of an IPv6 address: "[::1]:6380" gives "::1" and port 6380.
    const char* host;
    int port;
    int database;
  } redis[] = {
      {"redis://127.0.0.1:6379", "127.0.0.1", 6379, 0},
      {"redis://cache-1.internal:7000/3", "cache-1.internal", 7000, 3},
      {"redis://[::1]:6380/0", "::1", 6380, 0},
      {"redis://localhost:1/15", "localhost", 1, 15},
  };
  for (const auto& c : redis) {
    const auto address = ParseStoreAddress(c.text);
    // A refused text ends the test here, because the checks below read through the result.
    ASSERT_TRUE(address) << c.text;
    EXPECT_EQ(address->kind, StoreAddress::Kind::kRedis) << c.text;
    EXPECT_EQ(address->host, c.host) << c.text;
    EXPECT_EQ(address->port, c.port) << c.text;
    EXPECT_EQ(address->database, c.database) << c.text;
  }
}

TEST(StoreAddressTest, RefusesEverythingElse) {
  for (const char* text : {
           "", "board.db", "sqlite:", "sqlite", "SQLITE:x.db", "redis://", "redis://host",
           "redis://host:", "redis://:6379", "redis://host:0", "redis://host:65536",
           "redis://host:63a9", "redis://host:6379/", "redis://host:6379/x", "redis://host:6379/-1",
           "redis://host:6379/1/2", "redis://host:6379?db=1", "redis://user:pw@host:6379",
           "redis://[::1:6379", "redis://[]:6379", "redis://[::1]6379", "redis://ho st:6379",
           "rediss://host:6379", "redis:/host:6379",
       }) {
    EXPECT_FALSE(ParseStoreAddress(text)) << text;
  }
}

}  // namespace
}  // namespace Quillmoor
