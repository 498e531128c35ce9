// BoardStore in Redis: the board is one sorted set, so any number of server processes sharing one
// Redis serve one board. Relies on RedisConnectionPool; scores are doubles there, so only those
// within +-2^53 are held (exactly), which levels never come near.
#pragma once

#include <memory>
#include <string>
#include <span>
#include <string_view>

#include "board_store.h"
#include "redis_connection_pool.h"
#include "server_log.h"

namespace Quillmoor {

class RedisBoardStore final : public BoardStore {
 public:
  // Largest score magnitude a sorted set holds exactly; Submit refuses anything beyond.
  static constexpr std::int64_t kMaxExactScore = std::int64_t{1} << 53;

  // The board is picked by its read code; only a hash of the code reaches Redis (see BoardKey).
  // Connects lazily: a Redis that is down now makes calls answer kUnavailable until it is up.
  RedisBoardStore(RedisEndpoint endpoint, RedisPoolSettings settings, std::string_view read_code);
  ~RedisBoardStore() override;
  RedisBoardStore(const RedisBoardStore&) = delete;
  RedisBoardStore& operator=(const RedisBoardStore&) = delete;

  // Error replies that mean "not ready" (LOADING after a restart, BUSY, a replica cut off, a failed
  // snapshot refusing writes) are kUnavailable, others kFailed; each kind is logged once.
  // One ZADD ... GT: the higher score is kept atomically whoever writes at the same time.
  StoreStatus Submit(std::string_view name, std::int64_t score) override;
  // One ZRANGE ... REV WITHSCORES of the first `limit` members.
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override;

  // Sends a PING; false with `error` when Redis cannot be reached or refuses the connection.
  bool Ping(std::string& error);
  // After a failed Ping: whether the connection was refused because Redis does not persist every
  // write (see RedisPoolSettings::require_durable).
  bool RefusedAsLossy() const { return pool_.RefusedAsLossy(); }

  // "quillmoor:board:" and the SHA-256 of the read code in lowercase hex.
  static std::string BoardKey(std::string_view read_code);

 private:
  StoreStatus Run(std::span<const std::string_view> command, RedisReplyPtr& reply);

  RedisConnectionPool pool_;
  std::string key_;
  FailureLog failures_{"redis"};
};

}  // namespace Quillmoor
