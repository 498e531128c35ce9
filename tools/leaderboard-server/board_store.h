// Storage behind the leaderboard server: one score per name, the higher score kept.
// Implementations must be safe to call from many server threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmoor {

struct BoardEntry {
  std::string name;  // bytes as submitted (already checked by the protocol layer)
  std::int64_t score = 0;
};

enum class StoreStatus {
  kOk,
  kRefused,      // the store cannot hold this score exactly; nothing was written
  kUnavailable,  // the store cannot be reached right now (answered at once, worth a later retry)
  kFailed,       // the store answered with an error
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;

  // Adds `name` with `score`, or raises its stored score to `score` if that is higher. Keeping the
  // higher score is atomic, also against other processes sharing the same store. On anything but
  // kOk the entry may or may not have been written.
  virtual StoreStatus Submit(std::string_view name, std::int64_t score) = 0;

  // Replaces `entries` with the best `limit` entries (limit >= 1), highest score first; equal scores
  // by name (bytewise). Where a run of equal scores is cut by the limit, which of those names make it
  // is up to the store. `entries` is left empty unless the answer is kOk.
  virtual StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) = 0;
};

}  // namespace Quillmoor
