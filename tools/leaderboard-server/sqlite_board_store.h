// BoardStore kept in one SQLite file, so the board survives restarts.
// Relies on SQLite 3.24 or newer (upsert); all statements are prepared once and bound.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "board_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quillmoor {

class SqliteBoardStore final : public BoardStore {
 public:
  // Opens or creates the board at `path` (":memory:" for a throw-away board).
  // Returns null and fills `error` when the file cannot be opened or set up.
  static std::unique_ptr<SqliteBoardStore> Open(const std::string& path, std::string& error);
  ~SqliteBoardStore() override;
  SqliteBoardStore(const SqliteBoardStore&) = delete;
  SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

  StoreStatus Submit(std::string_view name, std::int64_t score) override;
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override;

 private:
  struct OpenKey {
    explicit OpenKey() = default;
  };

 public:
  explicit SqliteBoardStore(OpenKey) {}  // only Open() can name the key

 private:
  std::mutex mutex_;  // one connection, shared by all server threads
  sqlite3* db_ = nullptr;
  sqlite3_stmt* submit_ = nullptr;
  sqlite3_stmt* read_best_ = nullptr;
};

}  // namespace Quillmoor
