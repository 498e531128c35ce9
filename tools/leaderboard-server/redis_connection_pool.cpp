// RedisConnectionPool on hiredis's blocking API: idle connections in a list under one mutex, made
// and closed outside it. A generation number retires every connection of a Redis that went away.
// Relies on hiredis 0.14 (time-outs through redisConnectWithTimeout and redisSetTimeout).
#include "redis_connection_pool.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <cassert>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace Quillmoor {

namespace {

using Clock = std::chrono::steady_clock;

struct ContextDeleter {
  void operator()(redisContext* context) const { redisFree(context); }
};
using ContextPtr = std::unique_ptr<redisContext, ContextDeleter>;

timeval ToTimeval(std::chrono::milliseconds duration) {
  timeval value{};
  value.tv_sec = static_cast<time_t>(duration.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((duration.count() % 1000) * 1000);
  return value;
}

// The value of one CONFIG GET parameter, or "" with `error` when it cannot be read.
std::string ConfigValue(redisContext* context, const char* parameter, std::string& error) {
  RedisReplyPtr reply(static_cast<redisReply*>(redisCommand(context, "CONFIG GET %s", parameter)));
  if (!reply) {
    error = context->errstr;
    return "";
  }
  if (reply->type == REDIS_REPLY_ERROR) {
    error = "CONFIG GET " + std::string(parameter) + ": " + std::string(reply->str, reply->len);
    return "";
  }
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
      reply->element[1]->type != REDIS_REPLY_STRING) {
    error = "CONFIG GET " + std::string(parameter) + " gave no value";
    return "";
  }
  return std::string(reply->element[1]->str, reply->element[1]->len);
}

// True when Redis writes every command to an append-only file before answering and syncs it at
// least once a second: a killed Redis then loses nothing it answered (the file is in the system's
// cache), and a machine losing power at most that last second.
bool PersistsEveryWrite(redisContext* context, std::string& error) {
  const std::string appendonly = ConfigValue(context, "appendonly", error);
  if (appendonly.empty()) return false;
  const std::string fsync = ConfigValue(context, "appendfsync", error);
  if (fsync.empty()) return false;
  if (appendonly == "yes" && (fsync == "everysec" || fsync == "always")) return true;
  error = "Redis does not persist every write (appendonly " + appendonly + ", appendfsync " + fsync +
          "; needs appendonly yes with appendfsync everysec or always)";
  return false;
}

// A Redis that answers but refuses SELECT is misconfigured, not down; both fail the connection.
ContextPtr Connect(const RedisEndpoint& endpoint, const RedisPoolSettings& settings,
                   std::string& error, bool& lossy) {
  const std::chrono::milliseconds timeout = settings.timeout;
  lossy = false;
  const timeval limit = ToTimeval(timeout);
  ContextPtr context(redisConnectWithTimeout(endpoint.host.c_str(), endpoint.port, limit));
  if (!context) {
    error = "cannot allocate a connection";
    return nullptr;
  }
  if (context->err != 0) {
    error = context->errstr;
    return nullptr;
  }
  if (redisSetTimeout(context.get(), limit) != REDIS_OK) {
    error = "cannot set the command time-out";
    return nullptr;
  }
  if (endpoint.database != 0) {
    const std::string database = std::to_string(endpoint.database);
    RedisReplyPtr reply(static_cast<redisReply*>(
        redisCommand(context.get(), "SELECT %b", database.data(), database.size())));
    if (!reply) {
      error = context->errstr;
      return nullptr;
    }
    if (reply->type == REDIS_REPLY_ERROR) {
      error = "SELECT " + database + ": " + std::string(reply->str, reply->len);
      return nullptr;
    }
  }
  if (settings.require_durable && !PersistsEveryWrite(context.get(), error)) {
    lossy = error.rfind("Redis does not persist", 0) == 0;
    return nullptr;
  }
  return context;
}

}  // namespace

void RedisReplyDeleter::operator()(redisReply* reply) const { freeReplyObject(reply); }

struct RedisConnectionPool::State {
  RedisEndpoint endpoint;
  RedisPoolSettings settings;

  mutable std::mutex mutex;
  std::condition_variable returned;
  std::vector<ContextPtr> idle;
  std::size_t open = 0;          // idle and lent
  std::uint64_t generation = 0;  // connections of an older generation are closed when returned
  bool down = false;             // the last connect failed, or a command got no answer in time
  Clock::time_point refuse_until{};
  std::string last_error;
  bool refused_lossy = false;

  struct Lease {
    ContextPtr context;
    std::uint64_t generation = 0;
    bool fresh = false;  // made for this call, so it cannot be stale
  };

  // With the lock held: every connection made so far is taken to be broken.
  void RetireAll(std::vector<ContextPtr>& closing) {
    ++generation;
    open -= idle.size();
    for (ContextPtr& context : idle) closing.push_back(std::move(context));
    idle.clear();
    returned.notify_all();
  }

  // With the lock held: Redis is gone or silent, so calls are refused at once for a while.
  void MarkDown(std::string error, std::vector<ContextPtr>& closing) {
    last_error = std::move(error);
    down = true;
    refuse_until = Clock::now() + settings.retry_after;
    RetireAll(closing);
  }

  std::optional<Lease> Acquire() {
    std::vector<ContextPtr> closing;  // closed after the lock is released
    std::unique_lock lock(mutex);
    const auto wait_until = Clock::now() + settings.timeout;
    for (;;) {
      const auto now = Clock::now();
      if (now < refuse_until) return std::nullopt;
      // While Redis is down only one call tries it; the others are refused until that one knows.
      if (down) refuse_until = now + 2 * settings.timeout + settings.retry_after;
      if (!idle.empty()) {
        Lease lease{std::move(idle.back()), generation, false};
        idle.pop_back();
        return lease;
      }
      if (open < settings.connections) {
        ++open;
        lock.unlock();
        std::string error;
        bool lossy = false;
        ContextPtr context = Connect(endpoint, settings, error, lossy);
        lock.lock();
        refused_lossy = lossy;
        if (!context) {
          --open;
          MarkDown(std::move(error), closing);
          return std::nullopt;
        }
        return Lease{std::move(context), generation, true};
      }
      if (returned.wait_until(lock, wait_until) == std::cv_status::timeout) {
        last_error = "no free connection within the time-out";
        return std::nullopt;
      }
    }
  }

  // An answered command: the connection goes back to the pool, and Redis is up.
  void ReleaseHealthy(Lease lease) {
    ContextPtr closing;
    std::lock_guard lock(mutex);
    down = false;
    refuse_until = {};
    if (lease.generation == generation) {
      idle.push_back(std::move(lease.context));
    } else {
      closing = std::move(lease.context);
      --open;
    }
    returned.notify_one();
  }

  // A failed command: the connection is closed, and with it every other one of its generation
  // (they lead to the same Redis). With `down`, calls are also refused for a while.
  void ReleaseBroken(Lease lease, std::string error, bool mark_down) {
    std::vector<ContextPtr> closing;
    closing.push_back(std::move(lease.context));
    std::lock_guard lock(mutex);
    --open;
    if (mark_down) {
      MarkDown(std::move(error), closing);
    } else {
      last_error = std::move(error);
      if (lease.generation == generation) RetireAll(closing);
    }
    returned.notify_one();
  }
};

RedisConnectionPool::RedisConnectionPool(RedisEndpoint endpoint, RedisPoolSettings settings)
    : state_(std::make_unique<State>()) {
  assert(settings.connections >= 1);
  state_->endpoint = std::move(endpoint);
  state_->settings = settings;
}

RedisConnectionPool::~RedisConnectionPool() = default;

StoreStatus RedisConnectionPool::Command(std::span<const std::string_view> arguments,
                                         RedisReplyPtr& reply) {
  reply.reset();
  std::vector<const char*> values;
  std::vector<std::size_t> lengths;
  values.reserve(arguments.size());
  lengths.reserve(arguments.size());
  for (const std::string_view argument : arguments) {
    values.push_back(argument.data());
    lengths.push_back(argument.size());
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    auto lease = state_->Acquire();
    if (!lease) return StoreStatus::kUnavailable;
    redisContext* context = lease->context.get();
    reply.reset(static_cast<redisReply*>(redisCommandArgv(
        context, static_cast<int>(values.size()), values.data(), lengths.data())));
    if (reply) {
      state_->ReleaseHealthy(std::move(*lease));
      return StoreStatus::kOk;
    }
    // hiredis reports a read time-out as an I/O error with errno left at EAGAIN.
    const bool timed_out = context->err == REDIS_ERR_IO && (errno == EAGAIN || errno == EWOULDBLOCK);
    std::string error = context->errstr;
    const bool fresh = lease->fresh;
    // A reused connection that broke at once means Redis restarted or went away, and the second
    // attempt connects anew to tell which. A time-out is not repeated: it would only double the wait.
    const bool give_up = timed_out || fresh;
    state_->ReleaseBroken(std::move(*lease), std::move(error), give_up);
    if (give_up) return StoreStatus::kUnavailable;
  }
  return StoreStatus::kUnavailable;
}

bool RedisConnectionPool::RefusedAsLossy() const {
  std::lock_guard lock(state_->mutex);
  return state_->refused_lossy;
}

std::string RedisConnectionPool::LastError() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_error;
}

}  // namespace Quillmoor
