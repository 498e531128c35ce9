// A bounded pool of blocking connections to one Redis server, shared by the HTTP server's threads.
// Relies on hiredis (kept out of this header). The process must ignore SIGPIPE: a write to a Redis
// that has gone away raises it.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "board_store.h"

struct redisReply;

namespace Quillmoor {

struct RedisEndpoint {
  std::string host;  // a name, an IPv4 address or an IPv6 address (no brackets)
  int port = 6379;
  int database = 0;  // chosen with SELECT on every new connection
};

struct RedisPoolSettings {
  std::size_t connections = 64;
  // Bounds a connect, each command, and the wait for a free connection when all are lent.
  std::chrono::milliseconds timeout{500};
  // After a failed connect, calls fail at once for this long; then one call tries again.
  std::chrono::milliseconds retry_after{200};
  // Every new connection first asks Redis how it persists, and is refused (as if Redis were down)
  // unless it keeps an append-only file synced at least once a second: an acknowledged write must
  // survive Redis being killed.
  bool require_durable = true;
};

struct RedisReplyDeleter {
  void operator()(redisReply* reply) const;
};
using RedisReplyPtr = std::unique_ptr<redisReply, RedisReplyDeleter>;

class RedisConnectionPool {
 public:
  RedisConnectionPool(RedisEndpoint endpoint, RedisPoolSettings settings);
  ~RedisConnectionPool();
  RedisConnectionPool(const RedisConnectionPool&) = delete;
  RedisConnectionPool& operator=(const RedisConnectionPool&) = delete;

  // Sends one command (arguments binary-safe) and waits for its reply, which may be an error reply.
  // kUnavailable, with `reply` null, when Redis cannot be reached or did not answer in time; while a
  // recent connect has failed that answer comes at once. A connection found broken (Redis restarted)
  // is replaced and the command sent once more, so a restart costs only the calls made while it is
  // down. Connections are made on demand, up to the pool's size.
  StoreStatus Command(std::span<const std::string_view> arguments, RedisReplyPtr& reply);

  // Why the last connect or command failed ("" if none has), for start-up messages.
  std::string LastError() const;
  // True when the last connection made was refused because Redis does not persist every write.
  bool RefusedAsLossy() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Quillmoor
