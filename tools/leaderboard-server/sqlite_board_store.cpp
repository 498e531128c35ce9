// SQLite board: names are stored as BLOBs so any byte sequence round-trips and compares exactly.
// Writers queue their entry and wait; one writer thread takes everything queued, runs it in one
// transaction and commits it with one sync, then wakes them with the outcome. There is no waiting
// window: a write that arrives while a commit syncs goes into the next, so a lone write costs one
// sync and a burst shares them. Relies on libsqlite3.
#include "sqlite_board_store.h"

#include <sqlite3.h>

#include <exception>

namespace Quillmoor {

namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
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

constexpr int kBusyTimeoutMs = 5000;

// Codes that mean "cannot write now" rather than "broken": the client is told to come back (503).
bool CannotWriteNow(int code) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
      return true;
    default:
      return false;
  }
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

bool Execute(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

// "ok", or the first problem SQLite's integrity check finds.
std::string IntegrityProblem(sqlite3* db) {
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check(1);", -1, &check, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  std::string answer;
  const int step = sqlite3_step(check);
  if (step == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(check, 0);
    answer = text != nullptr ? reinterpret_cast<const char*>(text) : "";
  } else {
    answer = sqlite3_errmsg(db);
  }
  sqlite3_finalize(check);
  return answer;
}

sqlite3* OpenConnection(const std::string& path, int flags, std::string& error) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    error = db != nullptr ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return nullptr;
  }
  // Another process on the same file (a second server, an inspection shell) waits, not fails.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return db;
}

}  // namespace

struct SqliteBoardStore::PendingWrite {
  std::string_view name;
  std::int64_t score = 0;
  StoreStatus status = StoreStatus::kFailed;
  bool done = false;
};

std::unique_ptr<SqliteBoardStore> SqliteBoardStore::Open(const std::string& path,
                                                         std::string& error) {
  auto store = std::make_unique<SqliteBoardStore>(OpenKey{});
  store->db_ = OpenConnection(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (store->db_ == nullptr) return nullptr;
  if (!Execute(store->db_, kSchema, error)) return nullptr;
  if (const std::string problem = IntegrityProblem(store->db_); problem != "ok") {
    error = "the file is damaged (integrity check: " + problem + ")";
    return nullptr;
  }
  if (sqlite3_prepare_v2(store->db_, kSubmit, -1, &store->submit_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(store->db_);
    return nullptr;
  }
  const bool in_memory = path == ":memory:" || path.empty();
  if (in_memory) {
    store->read_db_ = store->db_;
  } else {
    store->read_db_ = OpenConnection(path, SQLITE_OPEN_READONLY, error);
    if (store->read_db_ == nullptr) return nullptr;
  }
  if (sqlite3_prepare_v2(store->read_db_, kReadBest, -1, &store->read_best_, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(store->read_db_);
    return nullptr;
  }
  if (sqlite3_db_readonly(store->db_, "main") == 1) {
    LogLine("board database " + path + " can only be read: writes are answered 503");
  }
  store->writer_ = std::thread([raw = store.get()] { raw->WriteBatches(); });
  return store;
}

SqliteBoardStore::~SqliteBoardStore() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(queue_mutex_);
      closing_ = true;
    }
    queued_.notify_all();
    writer_.join();
  }
  sqlite3_finalize(submit_);
  sqlite3_finalize(read_best_);
  if (read_db_ != db_) sqlite3_close(read_db_);
  sqlite3_close(db_);
}

StoreStatus SqliteBoardStore::Failure(int code, const char* what) {
  failures_.Failed(std::string(what) + ": " + sqlite3_errstr(code), sqlite3_errmsg(db_));
  return CannotWriteNow(code) ? StoreStatus::kUnavailable : StoreStatus::kFailed;
}

StoreStatus SqliteBoardStore::Submit(std::string_view name, std::int64_t score) {
  PendingWrite write{name, score};
  std::unique_lock lock(queue_mutex_);
  if (closing_) return StoreStatus::kUnavailable;
  queue_.push_back(&write);
  queued_.notify_one();
  committed_.wait(lock, [&] { return write.done; });
  return write.status;
}

void SqliteBoardStore::WriteBatches() {
  std::unique_lock lock(queue_mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closing, nothing left
    std::deque<PendingWrite*> batch;
    while (!queue_.empty() && batch.size() < kMaxBatch) {
      batch.push_back(queue_.front());
      queue_.pop_front();
    }
    lock.unlock();
    StoreStatus status = StoreStatus::kFailed;
    // Whatever happens, every writer of the batch gets its answer.
    try {
      status = CommitBatch(batch);
    } catch (const std::exception& error) {
      LogLine(std::string("board database writer: ") + error.what());
    }
    lock.lock();
    for (PendingWrite* write : batch) {
      write->status = status;
      write->done = true;
    }
    committed_.notify_all();
  }
}

StoreStatus SqliteBoardStore::CommitBatch(const std::deque<PendingWrite*>& batch) {
  // A ":memory:" board shares its one connection with the readers.
  std::unique_lock<std::mutex> shared;
  if (read_db_ == db_) shared = std::unique_lock(read_mutex_);
  if (const int begin = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
      begin != SQLITE_OK) {
    return Failure(sqlite3_extended_errcode(db_), "begin");
  }
  int failed = SQLITE_OK;
  for (const PendingWrite* write : batch) {
    StatementUse use(submit_);
    // A null pointer would bind SQL NULL rather than an empty blob.
    const char* bytes = write->name.empty() ? "" : write->name.data();
    if (sqlite3_bind_blob(submit_, 1, bytes, static_cast<int>(write->name.size()), SQLITE_STATIC) !=
            SQLITE_OK ||
        sqlite3_bind_int64(submit_, 2, write->score) != SQLITE_OK ||
        sqlite3_step(submit_) != SQLITE_DONE) {
      failed = sqlite3_extended_errcode(db_);
      break;
    }
  }
  if (failed == SQLITE_OK && sqlite3_exec(db_, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK) {
    failures_.Recovered();
    return StoreStatus::kOk;
  }
  if (failed == SQLITE_OK) failed = sqlite3_extended_errcode(db_);
  const StoreStatus status = Failure(failed, "write");
  // Nothing of the batch is kept; each writer is told so and may send again.
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  return status;
}

StoreStatus SqliteBoardStore::ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) {
  entries.clear();
  std::lock_guard lock(read_mutex_);
  StatementUse use(read_best_);
  if (sqlite3_bind_int64(read_best_, 1, static_cast<sqlite3_int64>(limit)) != SQLITE_OK) {
    return StoreStatus::kFailed;
  }
  for (;;) {
    const int step = sqlite3_step(read_best_);
    if (step == SQLITE_DONE) return StoreStatus::kOk;
    if (step != SQLITE_ROW) {
      entries.clear();
      failures_.Failed(std::string("read: ") + sqlite3_errstr(step), sqlite3_errmsg(read_db_));
      return step == SQLITE_BUSY || step == SQLITE_LOCKED ? StoreStatus::kUnavailable
                                                          : StoreStatus::kFailed;
    }
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(read_best_, 0));
    const int length = sqlite3_column_bytes(read_best_, 0);
    BoardEntry& entry = entries.emplace_back();
    if (bytes != nullptr) entry.name.assign(bytes, static_cast<std::size_t>(length));
    entry.score = sqlite3_column_int64(read_best_, 1);
  }
}

}  // namespace Quillmoor
