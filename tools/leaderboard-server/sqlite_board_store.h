// BoardStore kept in one SQLite file, so the board survives restarts, and a write is answered only
// once it is on disk: synchronous=FULL, with writes arriving together committed as one transaction
// (one sync for all of them). Relies on SQLite 3.24 or newer (upsert); statements are prepared once.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "board_store.h"
#include "server_log.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quillmoor {

class SqliteBoardStore final : public BoardStore {
 public:
  // Most writes one commit takes; more waiting go into the next.
  static constexpr std::size_t kMaxBatch = 512;

  // Opens or creates the board at `path` (":memory:" for a throw-away board) and checks the file's
  // integrity. Returns null and fills `error` when the file cannot be opened, set up, or is damaged.
  // A file that can only be read is opened (reads are served, writes answered kUnavailable) and
  // said so in the log.
  static std::unique_ptr<SqliteBoardStore> Open(const std::string& path, std::string& error);
  ~SqliteBoardStore() override;
  SqliteBoardStore(const SqliteBoardStore&) = delete;
  SqliteBoardStore& operator=(const SqliteBoardStore&) = delete;

  // Waits for the commit that holds this write. kUnavailable when the file cannot be written now
  // (read-only, disk full, I/O error, another process holding it past the busy time-out).
  StoreStatus Submit(std::string_view name, std::int64_t score) override;
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override;

 private:
  struct OpenKey {
    explicit OpenKey() = default;
  };
  struct PendingWrite;

 public:
  explicit SqliteBoardStore(OpenKey) {}  // only Open() can name the key

 private:
  void WriteBatches();
  StoreStatus CommitBatch(const std::deque<PendingWrite*>& batch);
  StoreStatus Failure(int code, const char* what);

  FailureLog failures_{"board database"};

  // The writing connection belongs to the writer thread once it runs.
  sqlite3* db_ = nullptr;
  sqlite3_stmt* submit_ = nullptr;
  // Reads go through their own connection, so they never wait for a commit's sync (WAL lets them
  // read the last commit meanwhile); a ":memory:" board has just the one.
  std::mutex read_mutex_;
  sqlite3* read_db_ = nullptr;
  sqlite3_stmt* read_best_ = nullptr;

  std::mutex queue_mutex_;
  std::condition_variable queued_;
  std::condition_variable committed_;
  std::deque<PendingWrite*> queue_;
  bool closing_ = false;
  std::thread writer_;
};

}  // namespace Quillmoor
