// Reads sharing one query: fewer queries than reads under a burst, and never an answer older than
// a write that finished before the read began. Runs on a slow scripted store.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "coalesced_read_store.h"

namespace Quillmoor {
namespace {

// Each write bumps a version; a read takes the version when it starts, dawdles, and answers with
// it, like a query that was sent before a later write arrived.
class SlowVersionStore final : public BoardStore {
 public:
  explicit SlowVersionStore(std::chrono::milliseconds delay) : delay_(delay) {}
  StoreStatus Submit(std::string_view, std::int64_t) override {
    ++version_;
    return StoreStatus::kOk;
  }
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override {
    ++reads;
    const std::int64_t seen = version_;
    std::this_thread::sleep_for(delay_);
    entries.assign(1, BoardEntry{"v" + std::to_string(limit), seen});
    return seen < 0 ? StoreStatus::kFailed : StoreStatus::kOk;
  }
  std::atomic<int> reads{0};

 private:
  std::chrono::milliseconds delay_;
  std::atomic<std::int64_t> version_{0};
};

std::int64_t ReadVersion(BoardStore& store, std::size_t limit = 10) {
  std::vector<BoardEntry> entries;
  EXPECT_EQ(store.ReadBest(limit, entries), StoreStatus::kOk);
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries.empty() ? "" : entries[0].name, "v" + std::to_string(limit));
  return entries.empty() ? -1 : entries[0].score;
}

TEST(CoalescedReadStoreTest, ABurstOfReadsSharesQueries) {
  SlowVersionStore slow(std::chrono::milliseconds(2));
  CoalescedReadStore store(slow, 10);
  constexpr int kThreads = 16;
  constexpr int kReads = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kReads; ++i) EXPECT_EQ(ReadVersion(store), 0);
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LT(slow.reads.load(), kThreads * kReads / 2);
  EXPECT_GE(slow.reads.load(), kReads);  // a thread's reads follow each other: one query each

  // Another limit is not shared, and writes pass through.
  const int before = slow.reads.load();
  EXPECT_EQ(ReadVersion(store, 3), 0);
  EXPECT_EQ(slow.reads.load(), before + 1);
  EXPECT_EQ(store.Submit("Ann", 1), StoreStatus::kOk);
  EXPECT_EQ(ReadVersion(store), 1);
}

TEST(CoalescedReadStoreTest, AReadNeverTakesAQueryBegunBeforeAFinishedWrite) {
  SlowVersionStore slow(std::chrono::milliseconds(60));
  CoalescedReadStore store(slow, 10);
  std::int64_t early = -1;
  std::thread reader([&] { early = ReadVersion(store); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // its query is now in flight
  ASSERT_EQ(store.Submit("Ann", 1), StoreStatus::kOk);
  EXPECT_EQ(ReadVersion(store), 1);
  reader.join();
  EXPECT_EQ(early, 0);
}

}  // namespace
}  // namespace Quillmoor
