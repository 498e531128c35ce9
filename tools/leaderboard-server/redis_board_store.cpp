// RedisBoardStore: the commands and the parsing of their replies. Equal scores come back from a
// reversed range in reverse name order, so each run of them is turned round to match SQLite's order.
// Relies on hiredis for reply types and on libcrypto for SHA-256.
#include "redis_board_store.h"

#include <hiredis/hiredis.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Quillmoor {

namespace {

constexpr std::string_view kKeyPrefix = "quillmoor:board:";

// Scores come back as decimal text; integral ones within 2^52 as integers, larger ones with %.17g.
bool ParseScore(const redisReply& element, std::int64_t& score) {
  if (element.type != REDIS_REPLY_STRING) return false;
  double value = 0;
  const auto [end, error] = std::from_chars(element.str, element.str + element.len, value);
  if (error != std::errc() || end != element.str + element.len) return false;
  constexpr auto kLimit = static_cast<double>(RedisBoardStore::kMaxExactScore);
  if (!(std::fabs(value) <= kLimit) || value != std::trunc(value)) return false;
  score = static_cast<std::int64_t>(value);
  return true;
}

// Error replies Redis gives while it cannot serve for now; the first word names the kind.
bool NotReady(std::string_view error) {
  for (const std::string_view kind : {"LOADING", "BUSY", "MASTERDOWN", "TRYAGAIN", "CLUSTERDOWN",
                                      "MISCONF", "READONLY", "NOREPLICAS", "NOTREADY"}) {
    if (error.substr(0, kind.size()) == kind) return true;
  }
  return false;
}

}  // namespace

StoreStatus RedisBoardStore::Run(std::span<const std::string_view> command, RedisReplyPtr& reply) {
  const StoreStatus status = pool_.Command(command, reply);
  if (status != StoreStatus::kOk) {
    failures_.Failed("unreachable", pool_.LastError());
    return status;
  }
  if (reply->type != REDIS_REPLY_ERROR) {
    failures_.Recovered();
    return StoreStatus::kOk;
  }
  const std::string_view error(reply->str, reply->len);
  failures_.Failed(std::string(command[0]) + " " + std::string(error.substr(0, error.find(' '))),
                   error);
  return NotReady(error) ? StoreStatus::kUnavailable : StoreStatus::kFailed;
}

RedisBoardStore::RedisBoardStore(RedisEndpoint endpoint, RedisPoolSettings settings,
                                 std::string_view read_code)
    : pool_(std::move(endpoint), settings), key_(BoardKey(read_code)) {}

RedisBoardStore::~RedisBoardStore() = default;

std::string RedisBoardStore::BoardKey(std::string_view read_code) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  const bool hashed = EVP_Digest(read_code.data(), read_code.size(), digest.data(), &length,
                                 EVP_sha256(), nullptr) == 1;
  // Only an out-of-memory libcrypto fails here; a fixed key would merge boards, so stop instead.
  if (!hashed) std::abort();
  constexpr char kHex[] = "0123456789abcdef";
  std::string key(kKeyPrefix);
  for (unsigned int i = 0; i < length; ++i) {
    key += kHex[digest[i] >> 4];
    key += kHex[digest[i] & 0x0F];
  }
  return key;
}

StoreStatus RedisBoardStore::Submit(std::string_view name, std::int64_t score) {
  if (score > kMaxExactScore || score < -kMaxExactScore) return StoreStatus::kRefused;
  const std::string score_text = std::to_string(score);
  const std::array<std::string_view, 5> command = {"ZADD", key_, "GT", score_text, name};
  RedisReplyPtr reply;
  const StoreStatus status = Run(command, reply);
  if (status != StoreStatus::kOk) return status;
  return reply->type == REDIS_REPLY_INTEGER ? StoreStatus::kOk : StoreStatus::kFailed;
}

StoreStatus RedisBoardStore::ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) {
  entries.clear();
  const std::string last = std::to_string(limit - 1);
  const std::array<std::string_view, 6> command = {"ZRANGE", key_, "0", last, "REV", "WITHSCORES"};
  RedisReplyPtr reply;
  const StoreStatus status = Run(command, reply);
  if (status != StoreStatus::kOk) return status;
  if (reply->type != REDIS_REPLY_ARRAY || reply->elements % 2 != 0) return StoreStatus::kFailed;
  entries.resize(reply->elements / 2);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const redisReply* member = reply->element[2 * i];
    const redisReply* score = reply->element[2 * i + 1];
    if (member->type != REDIS_REPLY_STRING || !ParseScore(*score, entries[i].score)) {
      entries.clear();
      return StoreStatus::kFailed;
    }
    entries[i].name.assign(member->str, member->len);
  }
  for (auto run = entries.begin(); run != entries.end();) {
    const auto run_end = std::find_if(run, entries.end(), [&](const BoardEntry& entry) {
      return entry.score != run->score;
    });
    std::reverse(run, run_end);
    run = run_end;
  }
  return StoreStatus::kOk;
}

bool RedisBoardStore::Ping(std::string& error) {
  const std::array<std::string_view, 1> command = {"PING"};
  RedisReplyPtr reply;
  if (pool_.Command(command, reply) != StoreStatus::kOk) {
    error = pool_.LastError();
    return false;
  }
  if (reply->type == REDIS_REPLY_ERROR) {
    error = std::string(reply->str, reply->len);
    return false;
  }
  return true;
}

}  // namespace Quillmoor
