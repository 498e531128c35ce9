// Both board stores against the same contract: the higher score kept (also under parallel writes
// through two handles, as two servers would write), best-first order with ties by name, the read
// limit. Then what only Redis has: the exact score range, the key, outages and restarts.
#include <gtest/gtest.h>
#include <hiredis/hiredis.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

#include "redis_board_store.h"
#include "redis_fixture.h"
#include "sqlite_board_store.h"

namespace Quillmoor {
namespace {

// One "name|score" line per entry, each ending in a newline, so an empty board gives "" and
// counting newlines counts entries.
std::string Text(const std::vector<BoardEntry>& entries) {
  std::string text;
  for (const BoardEntry& entry : entries) {
    text += entry.name + "|" + std::to_string(entry.score) + "\n";
  }
  return text;
}

RedisPoolSettings SmallPool(std::size_t connections) {
  RedisPoolSettings settings;
  settings.connections = connections;
  return settings;
}

enum class StoreKind { kSqlite, kRedis };

// Runs each TEST_P once per store kind. The SQLite board is a file in the test's own folder, while
// the Redis runs share one server process and are kept apart by read code.
class BoardStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  // The server goes before its folder, because its files live there. Both are static, so they
  // would otherwise last until the program exits.
  static void TearDownTestSuite() {
    redis_.reset();
    redis_dir_.reset();
  }

  void SetUp() override {
    if (GetParam() == StoreKind::kRedis) {
      // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can use
      // store_ without checking it.
      if (FindRedisServerProgram().empty()) GTEST_SKIP() << kNoRedisMessage;
      // Started by the first Redis test and reused by later ones. It runs without persistence,
      // since no test in this suite restarts it.
      if (!redis_) {
        redis_dir_ = std::make_unique<TempDir>();
        redis_ = StartRedis(*redis_dir_, false);
        ASSERT_TRUE(redis_);
      }
    }
    // Every test has a board of its own on the shared Redis.
    read_code_ = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The name of a parameterized test contains a slash: "ReadsOnlyTheBestUpToTheLimit/Redis"
    // becomes "ReadsOnlyTheBestUpToTheLimitRedis".
    read_code_.erase(std::remove(read_code_.begin(), read_code_.end(), '/'), read_code_.end());
    store_ = Open();
    ASSERT_TRUE(store_);
  }

  // Another handle on the same board: a second connection to the file, or a second pool.
  std::unique_ptr<BoardStore> Open(std::size_t redis_connections = 16) {
    if (GetParam() == StoreKind::kSqlite) {
      std::string error;
      // A failed open is reported here and returns null, so callers must still ASSERT on the
      // handle.
      auto store = SqliteBoardStore::Open((dir_.Path() / "board.db").string(), error);
      EXPECT_TRUE(store) << error;
      return store;
    }
    // The same read code selects the same board, which is what makes this a second handle and not
    // a second board.
    return std::make_unique<RedisBoardStore>(RedisEndpoint{"127.0.0.1", redis_->Port(), 0},
                                             SmallPool(redis_connections), read_code_);
  }

  std::string Read(std::size_t limit = 1000) {
    std::vector<BoardEntry> entries;
    EXPECT_EQ(store_->ReadBest(limit, entries), StoreStatus::kOk);
    return Text(entries);
  }

  static std::unique_ptr<TempDir> redis_dir_;
  static std::unique_ptr<RedisServerProcess> redis_;
  // Declared before store_, so it is destroyed after it: the store closes its file before the
  // folder is removed.
  TempDir dir_;
  std::string read_code_;
  std::unique_ptr<BoardStore> store_;
};

std::unique_ptr<TempDir> BoardStoreTest::redis_dir_;
std::unique_ptr<RedisServerProcess> BoardStoreTest::redis_;

TEST_P(BoardStoreTest, KeepsTheHigherScoreBestFirstWithTiesByName) {
  EXPECT_EQ(Read(), "");
  // Ann goes 12, 20, then stays at 20 when 5 arrives. Cy's first score is negative and must be
  // stored as it is, then survive the lower -9.
  const struct {
    std::string name;
    std::int64_t score;
  } writes[] = {
      {"Ann", 12}, {"Bob", 30}, {"Ann", 20}, {"Ann", 5}, {"bob", 20}, {"Cy", -4}, {"Cy", -9},
      {"a/b c", 20}, {"\xff\x01", 20}, {"Zed", 0},
  };
  for (const auto& write : writes) {
    ASSERT_EQ(store_->Submit(write.name, write.score), StoreStatus::kOk);
  }
  // Ties bytewise: "A" < "a" < "b" < "\xff".
  EXPECT_EQ(Read(), "Bob|30\nAnn|20\na/b c|20\nbob|20\n\xff\x01|20\nZed|0\nCy|-4\n");
}

TEST_P(BoardStoreTest, ReadsOnlyTheBestUpToTheLimit) {
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(store_->Submit("P" + std::to_string(i), i * 10), StoreStatus::kOk);
  }
  EXPECT_EQ(Read(3), "P9|90\nP8|80\nP7|70\n");
  EXPECT_EQ(Read(1), "P9|90\n");
  const std::string all = Read(11);
  EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 10);
  EXPECT_EQ(Read(10), all);

  // Where the limit cuts a run of equal scores, the names that make it still come in name order.
  for (const char* name : {"T4", "T2", "T3", "T1"}) {
    ASSERT_EQ(store_->Submit(name, 95), StoreStatus::kOk);
  }
  // Four names now share 95 and only three fit. Which three is left open; the checks below require
  // only that they are in name order and that no lower score slips in.
  const std::string cut = Read(3);
  ASSERT_EQ(std::count(cut.begin(), cut.end(), '\n'), 3) << cut;
  std::vector<std::string> names;
  // Each line ends in a newline, so find always succeeds, and start equals the size after the last
  // line, which ends the loop.
  for (std::size_t start = 0; start < cut.size(); start = cut.find('\n', start) + 1) {
    names.push_back(cut.substr(start, cut.find('|', start) - start));
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << cut;
  for (const std::string& name : names) EXPECT_EQ(name[0], 'T') << cut;
}

TEST_P(BoardStoreTest, ParallelRaisesThroughTwoHandlesKeepTheHighestSent) {
  // Fewer Redis connections than threads, so calls also wait for a free one.
  const auto other = Open(3);
  ASSERT_TRUE(other);
  constexpr int kThreads = 8;
  constexpr int kWrites = 150;
  const std::vector<std::string> names = {"Ann", "Bob", "Cy"};
  // Each thread writes only to its own element here and in failures, so neither vector needs a
  // lock.
  std::vector<std::map<std::string, std::int64_t>> best(kThreads);
  std::vector<int> failures(kThreads, 0);
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        // Fixed seeds give each thread the same names and scores on every run; only the
        // interleaving differs.
        std::mt19937 random(static_cast<unsigned>(t) + 1);
        BoardStore& store = t % 2 == 0 ? *store_ : *other;
        for (int i = 0; i < kWrites; ++i) {
          const std::string& name = names[random() % names.size()];
          const std::int64_t score = random() % 1'000'000;
          // A failed write is left out of the expected best, which then covers acknowledged scores
          // only.
          if (store.Submit(name, score) != StoreStatus::kOk) {
            ++failures[static_cast<std::size_t>(t)];
            continue;
          }
          auto [it, added] = best[static_cast<std::size_t>(t)].emplace(name, score);
          if (!added) it->second = std::max(it->second, score);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  // Counts the threads that had no failure, so all eight must be clean.
  EXPECT_EQ(std::count(failures.begin(), failures.end(), 0), kThreads);
  std::map<std::string, std::int64_t> expected;
  for (const auto& thread_best : best) {
    // A name seen for the first time starts at 0, which is harmless because the random scores are
    // never negative.
    for (const auto& [name, score] : thread_best) expected[name] = std::max(expected[name], score);
  }
  std::vector<BoardEntry> expected_entries;
  for (const auto& [name, score] : expected) expected_entries.push_back({name, score});
  // The map already yields names in byte order, and a stable sort on score alone keeps that order
  // among ties, matching what the stores must return.
  std::stable_sort(expected_entries.begin(), expected_entries.end(),
            [](const BoardEntry& a, const BoardEntry& b) { return a.score > b.score; });
  EXPECT_EQ(Read(), Text(expected_entries));
  std::vector<BoardEntry> through_other;
  ASSERT_EQ(other->ReadBest(1000, through_other), StoreStatus::kOk);
  EXPECT_EQ(Text(through_other), Text(expected_entries));
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardStoreTest,
                         ::testing::Values(StoreKind::kSqlite, StoreKind::kRedis),
                         [](const auto& info) {
                           return info.param == StoreKind::kSqlite ? "Sqlite" : "Redis";
                         });

// What only the Redis store has; each test runs its own Redis.
class RedisBoardStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindRedisServerProgram().empty()) GTEST_SKIP() << kNoRedisMessage;
    // Persistence is on here, so acknowledged writes are still there after Kill and Restart.
    redis_ = StartRedis(dir_, true);
    ASSERT_TRUE(redis_);
    store_ = MakeStore("r0Read0code");
  }
  std::unique_ptr<RedisBoardStore> MakeStore(std::string_view read_code) {
    RedisPoolSettings settings;
    settings.connections = 4;
    return std::make_unique<RedisBoardStore>(RedisEndpoint{"127.0.0.1", redis_->Port(), 0},
                                             settings, read_code);
  }

  // Members are destroyed in reverse order: the store drops its connections, then the server
  // stops, then its folder is removed.
  TempDir dir_;
  std::unique_ptr<RedisServerProcess> redis_;
  std::unique_ptr<RedisBoardStore> store_;
};

TEST_F(RedisBoardStoreTest, HoldsScoresExactlyWithinTwoToTheFiftyThirdAndRefusesLarger) {
  constexpr std::int64_t kMax = RedisBoardStore::kMaxExactScore;
  EXPECT_EQ(store_->Submit("Max", kMax), StoreStatus::kOk);
  EXPECT_EQ(store_->Submit("Min", -kMax), StoreStatus::kOk);
  // A neighbour of the limit must come back as itself, not rounded into kMax.
  EXPECT_EQ(store_->Submit("Odd", kMax - 1), StoreStatus::kOk);
  // 2^53 + 1 is the first whole number a double cannot hold. The refusal must also leave the
  // stored Max as it was, which the final read confirms, along with the absence of Big and Low.
  EXPECT_EQ(store_->Submit("Max", kMax + 1), StoreStatus::kRefused);
  EXPECT_EQ(store_->Submit("Big", INT64_MAX), StoreStatus::kRefused);
  EXPECT_EQ(store_->Submit("Low", -kMax - 1), StoreStatus::kRefused);
  std::vector<BoardEntry> entries;
  ASSERT_EQ(store_->ReadBest(10, entries), StoreStatus::kOk);
  EXPECT_EQ(Text(entries), "Max|9007199254740992\nOdd|9007199254740991\nMin|-9007199254740992\n");
}

TEST_F(RedisBoardStoreTest, KeysEachBoardByTheHashOfItsReadCode) {
  // The SHA-256 of "abc", from its standard's test vectors.
  EXPECT_EQ(RedisBoardStore::BoardKey("abc"),
            "quillmoor:board:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  const auto other_board = MakeStore("r1Read1code");
  ASSERT_EQ(store_->Submit("Ann", 3), StoreStatus::kOk);
  ASSERT_EQ(other_board->Submit("Bob", 4), StoreStatus::kOk);

  // A plain connection that bypasses the store, to see the keys Redis really holds.
  redisContext* context = redisConnect("127.0.0.1", redis_->Port());
  ASSERT_TRUE(context != nullptr && context->err == 0);
  // Lists the whole database. That works as an exact check because this Redis belongs to the test
  // alone: any extra key would fail the comparison.
  auto* keys = static_cast<redisReply*>(redisCommand(context, "KEYS *"));
  ASSERT_TRUE(keys != nullptr && keys->type == REDIS_REPLY_ARRAY);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < keys->elements; ++i) found.emplace_back(keys->element[i]->str);
  // The names were copied into found, so the reply can be freed before they are compared.
  freeReplyObject(keys);
  redisFree(context);
  // KEYS promises no order, so both lists are sorted before comparing.
  std::sort(found.begin(), found.end());
  std::vector<std::string> expected = {RedisBoardStore::BoardKey("r0Read0code"),
                                       RedisBoardStore::BoardKey("r1Read1code")};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);

  std::vector<BoardEntry> entries;
  ASSERT_EQ(other_board->ReadBest(10, entries), StoreStatus::kOk);
  EXPECT_EQ(Text(entries), "Bob|4\n");
}

TEST_F(RedisBoardStoreTest, IsUnavailableWhileRedisIsDownAndLosesNothingOverARestart) {
  ASSERT_EQ(store_->Submit("Ann", 12), StoreStatus::kOk);
  ASSERT_EQ(store_->Submit("Bob", 7), StoreStatus::kOk);
  std::vector<BoardEntry> entries;
  ASSERT_EQ(store_->ReadBest(10, entries), StoreStatus::kOk);  // the pool now holds a connection

  redis_->Kill();
  EXPECT_EQ(store_->Submit("Cy", 1), StoreStatus::kUnavailable);
  EXPECT_EQ(store_->ReadBest(10, entries), StoreStatus::kUnavailable);
  // The vector still held Ann and Bob from the earlier read; an unavailable store must clear it,
  // not leave old rows behind.
  EXPECT_TRUE(entries.empty());

  std::string error;
  ASSERT_TRUE(redis_->Restart(error)) << error;
  // A pool whose connections all died with the old Redis: the first call already gets through.
  const auto restarted_while_idle = MakeStore("r0Read0code");
  ASSERT_EQ(restarted_while_idle->ReadBest(10, entries), StoreStatus::kOk);
  // No call is made on this pool during the outage, so it meets only dead connections and, unlike
  // store_, has no refusal period to wait out.
  redis_->Kill();
  ASSERT_TRUE(redis_->Restart(error)) << error;
  EXPECT_EQ(restarted_while_idle->Submit("Ann", 15), StoreStatus::kOk);

  // The store that saw the outage tries again once its short refusal is over.
  StoreStatus status = StoreStatus::kUnavailable;
  // At most 100 tries with 20 ms pauses, about two seconds of waiting, before the test gives up.
  for (int i = 0; i < 100 && status != StoreStatus::kOk; ++i) {
    status = store_->ReadBest(10, entries);
    if (status != StoreStatus::kOk) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(status, StoreStatus::kOk);
  // Ann's 15 came through the other pool, Bob's 7 survived both restarts, and Cy's write, reported
  // unavailable, was not applied later.
  EXPECT_EQ(Text(entries), "Ann|15\nBob|7\n");
}

}  // namespace
}  // namespace Quillmoor
