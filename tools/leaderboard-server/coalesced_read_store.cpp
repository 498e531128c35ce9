// CoalescedReadStore: queries are numbered as they start; a read needs the answer of a query
// numbered above the count when it arrived, and the first waiting read to find none in flight runs
// it. Relies on one mutex and one condition variable.
#include "coalesced_read_store.h"

#include <utility>

namespace Quillmoor {

CoalescedReadStore::CoalescedReadStore(BoardStore& store, std::size_t shared_limit)
    : store_(store), shared_limit_(shared_limit) {}

StoreStatus CoalescedReadStore::Submit(std::string_view name, std::int64_t score) {
  return store_.Submit(name, score);
}

StoreStatus CoalescedReadStore::ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) {
  if (limit != shared_limit_) return store_.ReadBest(limit, entries);
  std::unique_lock lock(mutex_);
  // A query already in flight may have been sent before a write that finished just before this
  // read: only one that starts from now on will do.
  const std::uint64_t needed = started_ + 1;
  for (;;) {
    if (answered_count_ >= needed) {
      const auto answer = entries_;
      const StoreStatus status = status_;
      lock.unlock();
      entries = *answer;
      return status;
    }
    if (!querying_) {
      querying_ = true;
      const std::uint64_t number = ++started_;
      lock.unlock();
      std::vector<BoardEntry> fresh;
      const StoreStatus status = store_.ReadBest(limit, fresh);
      auto answer = std::make_shared<const std::vector<BoardEntry>>(std::move(fresh));
      lock.lock();
      querying_ = false;
      answered_count_ = number;
      status_ = status;
      entries_ = answer;
      answered_.notify_all();
      lock.unlock();
      entries = *answer;
      return status;
    }
    answered_.wait(lock);
  }
}

}  // namespace Quillmoor
