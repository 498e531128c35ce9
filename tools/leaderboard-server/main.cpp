// quillmoor-leaderboard-server: a small self-hostable board that speaks the game's leaderboard
// protocol under "/lb/". Relies on CLI11 for options, an SQLite file or a Redis server for the data,
// Boost.Beast for HTTP. The codes are secrets: they come from files or the environment, and nothing
// here prints or logs them.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "board_http_server.h"
#include "coalesced_read_store.h"
#include "redis_board_store.h"
#include "sqlite_board_store.h"
#include "store_address.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kRunError = 1;

// Long enough that guessing one at the rate limit takes longer than anyone has.
constexpr std::size_t kMinCodeLength = 16;

bool IsValidCode(const std::string& code) {
  if (code.size() < kMinCodeLength) return false;
  for (const char c : code) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

// Unexpected arguments are not echoed: a mistyped option can leave a code among them.
std::string DescribeFailure(const CLI::App* app, const CLI::Error& error) {
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    return "unexpected arguments (not shown, they may hold a code)\nRun with --help for more "
           "information.\n";
  }
  return CLI::FailureMessage::simple(app, error);
}

std::string HostForDisplay(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

struct RedisOptions {
  // One per store thread: a request never waits for a free connection.
  std::size_t connections = Quillmoor::HttpServerLimits{}.store_threads;
  int timeout_ms = 500;
  bool allow_lossy = false;
};

// The first line of `path` without its line end; false with the reason on stderr.
bool ReadCodeFile(const std::string& path, const char* which, std::string& code) {
  std::ifstream file(path);
  if (!file || !std::getline(file, code)) {
    std::cerr << "cannot read the " << which << " code from " << path << "\n";
    return false;
  }
  if (!code.empty() && code.back() == '\r') code.pop_back();
  return true;
}

// True when `option` (or "option=...") is among the arguments themselves.
bool GivenOnCommandLine(int argc, char** argv, std::string_view option) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == option || (arg.size() > option.size() && arg.substr(0, option.size()) == option &&
                          arg[option.size()] == '=')) {
      return true;
    }
  }
  return false;
}

// Idle connections each hold a descriptor: allow as many as the system lets this process have.
void RaiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Null, with the reason on stderr, when the store cannot be opened. A Redis that is down now is no
// reason not to start: the server answers 503 until it is up, like it does after an outage.
std::unique_ptr<Quillmoor::BoardStore> OpenStore(const Quillmoor::StoreAddress& where,
                                                 const RedisOptions& redis,
                                                 const std::string& read_code) {
  if (where.kind == Quillmoor::StoreAddress::Kind::kSqlite) {
    std::string error;
    auto store = Quillmoor::SqliteBoardStore::Open(where.path, error);
    if (!store) {
      std::cerr << "cannot open the board database " << where.path << ": " << error << "\n";
    }
    return store;
  }
  Quillmoor::RedisPoolSettings settings;
  settings.connections = redis.connections;
  settings.timeout = std::chrono::milliseconds(redis.timeout_ms);
  settings.require_durable = !redis.allow_lossy;
  auto store = std::make_unique<Quillmoor::RedisBoardStore>(
      Quillmoor::RedisEndpoint{where.host, where.port, where.database}, settings, read_code);
  std::string error;
  if (!store->Ping(error)) {
    if (store->RefusedAsLossy()) {
      std::cerr << "redis at " << HostForDisplay(where.host) << ":" << where.port << ": " << error
                << "; an acknowledged write could be lost. Configure it so, or start with "
                   "--allow-lossy-store\n";
      return nullptr;
    }
    std::cerr << "redis at " << HostForDisplay(where.host) << ":" << where.port
              << " does not answer (" << error << "); answering 503 until it does\n";
  }
  return store;
}

int Serve(int argc, char** argv) {
  CLI::App app{"Leaderboard server for Quillmoor: GET /lb/{write code}/add-pipe/{name}/{score} "
               "and GET /lb/{read code}/pipe"};
  int port = 0;
  std::string db_path;
  std::string store_text;
  std::size_t read_limit = Quillmoor::kDefaultBoardReadLimit;
  RedisOptions redis;
  std::string write_code;
  std::string read_code;
  std::string write_code_file;
  std::string read_code_file;
  std::string bind_address = "127.0.0.1";
  Quillmoor::HttpServerLimits limits;
  int deadline_ms = static_cast<int>(limits.request_deadline.count());
  app.add_option("--port", port, "TCP port; 0 picks a free one (printed on start)")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  auto* store_option =
      app.add_option("--store", store_text,
                     "where the board lives: sqlite:FILE (created if missing) or "
                     "redis://HOST:PORT[/DB] (any number of servers may share one)");
  app.add_option("--db", db_path, "SQLite file holding the board; the same as --store sqlite:FILE")
      ->excludes(store_option);
  app.add_option("--read-limit", read_limit, "a read lists at most this many of the best entries")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
      ->capture_default_str();
  app.add_option("--redis-connections", redis.connections, "connections to Redis, at most")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1024}))
      ->capture_default_str();
  app.add_option("--redis-timeout-ms", redis.timeout_ms,
                 "bound on connecting to Redis and on each command, in milliseconds")
      ->check(CLI::Range(1, 60000))
      ->capture_default_str();
  // A file wins over the environment and the command line.
  app.add_option(
      "--write-code-file", write_code_file,
      "file whose first line is the code that authorises adding entries (at least 16 letters and "
      "digits); or set QUILLMOOR_LEADERBOARD_WRITE_CODE");
  app.add_option(
      "--read-code-file", read_code_file,
      "file whose first line is the code that authorises reading the board (at least 16 letters "
      "and digits); or set QUILLMOOR_LEADERBOARD_READ_CODE");
  app.add_option("--write-code", write_code,
                 "the write code itself: avoid, every local user can read it in the process list")
      ->envname("QUILLMOOR_LEADERBOARD_WRITE_CODE");
  app.add_option("--read-code", read_code,
                 "the read code itself: avoid, every local user can read it in the process list")
      ->envname("QUILLMOOR_LEADERBOARD_READ_CODE");
  app.add_flag("--allow-lossy-store", redis.allow_lossy,
               "serve from a Redis that does not persist every write (acknowledged scores may be "
               "lost when it restarts)");
  app.add_option("--bind", bind_address, "address to listen on")->capture_default_str();
  app.add_option("--trust-proxy", limits.trusted_proxy,
                 "address of the reverse proxy in front: its connections are not capped per "
                 "address, and their client is the first address of X-Forwarded-For");
  app.add_option("--request-deadline-ms", deadline_ms,
                 "time for a whole request to arrive (and an idle connection to wait), in "
                 "milliseconds")
      ->check(CLI::Range(100, 600000))
      ->capture_default_str();
  app.add_option("--connections-per-address", limits.connections_per_address,
                 "open connections one client address may hold")
      ->check(CLI::Range(std::size_t{1}, std::size_t{100000}))
      ->capture_default_str();
  app.add_option("--max-connections", limits.max_connections, "open connections in all, at most")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1000000}))
      ->capture_default_str();
  app.add_option("--io-threads", limits.io_threads, "threads reading and writing connections")
      ->check(CLI::Range(std::size_t{1}, std::size_t{64}))
      ->capture_default_str();
  app.failure_message(DescribeFailure);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error);
    return status == 0 ? 0 : kUsageError;
  }
  if (!write_code_file.empty() && !ReadCodeFile(write_code_file, "write", write_code)) {
    return kUsageError;
  }
  if (!read_code_file.empty() && !ReadCodeFile(read_code_file, "read", read_code)) {
    return kUsageError;
  }
  if (write_code.empty() || read_code.empty()) {
    std::cerr << "give both codes: --write-code-file FILE and --read-code-file FILE, or "
                 "QUILLMOOR_LEADERBOARD_WRITE_CODE and QUILLMOOR_LEADERBOARD_READ_CODE\n";
    return kUsageError;
  }
  if (!IsValidCode(write_code) || !IsValidCode(read_code)) {
    std::cerr << "the write and read codes must be at least " << kMinCodeLength
              << " letters and digits\n";
    return kUsageError;
  }
  if (GivenOnCommandLine(argc, argv, "--write-code") ||
      GivenOnCommandLine(argc, argv, "--read-code")) {
    std::cerr << "warning: a code given on the command line can be read by every local user; use "
                 "--write-code-file/--read-code-file or the environment\n";
  }
  limits.request_deadline = std::chrono::milliseconds(deadline_ms);
  if (write_code == read_code) {
    std::cerr << "the write and read codes must differ (the read code is public)\n";
    return kUsageError;
  }
  if (store_text.empty() && db_path.empty()) {
    std::cerr << "say where the board lives: --store sqlite:FILE, --store redis://HOST:PORT[/DB] "
                 "or --db FILE\n";
    return kUsageError;
  }
  const auto where =
      Quillmoor::ParseStoreAddress(store_text.empty() ? "sqlite:" + db_path : store_text);
  if (!where) {
    std::cerr << "--store takes sqlite:FILE or redis://HOST:PORT[/DB]\n";
    return kUsageError;
  }

  // Signals are taken by one thread with sigtimedwait; every other thread (httplib's workers
  // included) inherits the blocked mask.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  RaiseDescriptorLimit();

  const auto store = OpenStore(*where, redis, read_code);
  if (!store) return kRunError;
  Quillmoor::CoalescedReadStore shared_reads(*store, read_limit);
  Quillmoor::BoardHttpServer server(shared_reads, Quillmoor::BoardCodes{write_code, read_code},
                                    read_limit, limits);
  const int bound_port = server.Bind(bind_address, port);
  if (bound_port < 0) {
    std::cerr << "cannot listen on " << HostForDisplay(bind_address) << ":" << port << "\n";
    return kRunError;
  }

  std::atomic<bool> finished{false};
  std::thread stopper([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    if (!finished.load()) server.Stop();
  });

  std::cout << "listening on " << HostForDisplay(bind_address) << ":" << bound_port << std::endl;
  const bool clean = server.Run();
  finished.store(true);
  // Wakes it if Run() ended on its own: SIGTERM is blocked in every thread and taken by its sigwait.
  pthread_kill(stopper.native_handle(), SIGTERM);  // NOLINT(bugprone-bad-signal-to-kill-thread)
  stopper.join();
  return clean ? 0 : kRunError;
}

}  // namespace

// What nobody planned for (memory running out, a thread that cannot start) ends with its message and
// the run-error status rather than an abort.
int main(int argc, char** argv) {
  try {
    return Serve(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "quillmoor-leaderboard-server: " << error.what() << "\n";
    return kRunError;
  }
}
