// SQLite board: names are stored as BLOBs so any byte sequence round-trips and compares exactly.
// Relies on libsqlite3.
#include "sqlite_board_store.h"

#include <sqlite3.h>

namespace Quillmoor {

namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS board ("
    "  name BLOB PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL"
    ") WITHOUT ROWID;"
    "CREATE INDEX IF NOT EXISTS board_by_score ON board (score DESC, name);";

constexpr const char* kSubmit =
    "INSERT INTO board (name, score) VALUES (?1, ?2) "
    "ON CONFLICT (name) DO UPDATE SET score = excluded.score WHERE excluded.score > board.score;";

constexpr const char* kReadBest =
    "SELECT name, score FROM board ORDER BY score DESC, name ASC LIMIT ?1;";

// A second process holding the file past the busy time-out is a passing condition, not an error.
StoreStatus StepFailure(int step) {
  return step == SQLITE_BUSY || step == SQLITE_LOCKED ? StoreStatus::kUnavailable
                                                      : StoreStatus::kFailed;
}

// Resets a statement on every way out of a scope, so the next call finds it ready.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

}  // namespace

std::unique_ptr<SqliteBoardStore> SqliteBoardStore::Open(const std::string& path,
                                                         std::string& error) {
  auto store = std::make_unique<SqliteBoardStore>(OpenKey{});
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &store->db_, flags, nullptr) != SQLITE_OK) {
    error = store->db_ != nullptr ? sqlite3_errmsg(store->db_) : "out of memory";
    return nullptr;
  }
  // Another process on the same file (a second server, an inspection shell) waits, not fails.
  sqlite3_busy_timeout(store->db_, 5000);
  char* message = nullptr;
  if (sqlite3_exec(store->db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    error = message != nullptr ? message : sqlite3_errmsg(store->db_);
    sqlite3_free(message);
    return nullptr;
  }
  if (sqlite3_prepare_v2(store->db_, kSubmit, -1, &store->submit_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(store->db_, kReadBest, -1, &store->read_best_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(store->db_);
    return nullptr;
  }
  return store;
}

SqliteBoardStore::~SqliteBoardStore() {
  sqlite3_finalize(submit_);
  sqlite3_finalize(read_best_);
  sqlite3_close(db_);
}

StoreStatus SqliteBoardStore::Submit(std::string_view name, std::int64_t score) {
  std::lock_guard lock(mutex_);
  StatementUse use(submit_);
  // A null pointer would bind SQL NULL rather than an empty blob.
  const char* bytes = name.empty() ? "" : name.data();
  if (sqlite3_bind_blob(submit_, 1, bytes, static_cast<int>(name.size()), SQLITE_TRANSIENT) !=
          SQLITE_OK ||
      sqlite3_bind_int64(submit_, 2, score) != SQLITE_OK) {
    return StoreStatus::kFailed;
  }
  const int step = sqlite3_step(submit_);
  return step == SQLITE_DONE ? StoreStatus::kOk : StepFailure(step);
}

StoreStatus SqliteBoardStore::ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) {
  entries.clear();
  std::lock_guard lock(mutex_);
  StatementUse use(read_best_);
  if (sqlite3_bind_int64(read_best_, 1, static_cast<sqlite3_int64>(limit)) != SQLITE_OK) {
    return StoreStatus::kFailed;
  }
  for (;;) {
    const int step = sqlite3_step(read_best_);
    if (step == SQLITE_DONE) return StoreStatus::kOk;
    if (step != SQLITE_ROW) {
      entries.clear();
      return StepFailure(step);
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read_best_, 0));
    const int length = sqlite3_column_bytes(read_best_, 0);
    BoardEntry& entry = entries.emplace_back();
    if (bytes != nullptr) entry.name.assign(bytes, static_cast<std::size_t>(length));
    entry.score = sqlite3_column_int64(read_best_, 1);
  }
}

}  // namespace Quillmoor
