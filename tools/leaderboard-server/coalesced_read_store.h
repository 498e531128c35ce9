// A BoardStore in front of another that lets reads arriving together share one range query, so a
// burst of phones opening the leaderboard costs the store one query per round trip, not one each.
// Relies only on the store it wraps (which must outlive it).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "board_store.h"

namespace Quillmoor {

class CoalescedReadStore final : public BoardStore {
 public:
  // Reads for `shared_limit` entries are shared; reads for any other limit go straight through.
  CoalescedReadStore(BoardStore& store, std::size_t shared_limit);

  StoreStatus Submit(std::string_view name, std::int64_t score) override;

  // At most one query is in flight; a read waits for the next query that starts after the read
  // itself did and takes its answer. So every write finished before a read began is in its answer,
  // exactly as if the read had queried alone.
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override;

 private:
  BoardStore& store_;
  const std::size_t shared_limit_;

  std::mutex mutex_;
  std::condition_variable answered_;
  bool querying_ = false;
  std::uint64_t started_ = 0;         // queries begun so far
  std::uint64_t answered_count_ = 0;  // the number of the query whose answer is kept below
  StoreStatus status_ = StoreStatus::kOk;
  std::shared_ptr<const std::vector<BoardEntry>> entries_;
};

}  // namespace Quillmoor
