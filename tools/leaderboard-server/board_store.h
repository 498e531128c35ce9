// Storage behind the leaderboard server: one score per name, the higher score kept.
// Implementations must be safe to call from many server threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmoor {

struct BoardEntry {
  std::string name;  // bytes as submitted (already checked by the protocol layer)
  std::int64_t score = 0;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;

  // Adds `name` with `score`, or raises its stored score to `score` if that is higher.
  // Returns false when the store failed (the entry may not have been written).
  virtual bool Submit(std::string_view name, std::int64_t score) = 0;

  // Every entry, highest score first; equal scores by name (bytewise). Empty on a store failure.
  virtual std::optional<std::vector<BoardEntry>> ReadAll() = 0;
};

}  // namespace Quillmoor
