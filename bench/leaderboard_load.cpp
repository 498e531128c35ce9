// Bounded load run of the leaderboard server on loopback: many client threads, each with its own
// HttpClient, interleave writes and reads, on one SQLite file or on one Redis, through one server or
// several (each thread reads through another server than it writes through); afterwards the board
// must hold exactly the highest score written for every name. Relies on the server-process and
// Redis-process helpers and the game's HTTP client.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http_client.h"
#include "redis_process.h"
#include "server_process.h"

namespace {

using Board = std::map<std::string, long long>;

struct Settings {
  int threads = 32;
  // A total shared out among the threads, not a number per thread.
  int writes = 5000;
  int names = 200;
  double timeout = 10.0;
  std::string store = "sqlite";
  int servers = 1;
};

// Each client thread fills its own element and main reads it after the join, so no field needs a
// lock.
struct ThreadResult {
  Board best_written;            // highest score this thread wrote per name
  std::vector<double> latencies;  // seconds, one per request
  int failed_requests = 0;
  int bad_reads = 0;  // malformed, unsorted, duplicated, or missing this thread's own writes
  std::string first_problem;
};

std::string RandomCode(std::mt19937_64& random, std::size_t length, std::string_view alphabet) {
  std::string code;
  for (std::size_t i = 0; i < length; ++i) code += alphabet[random() % alphabet.size()];
  return code;
}

// Parses "name|score" lines; false on anything out of format, order or with a name twice.
bool ParseBoard(const std::string& body, Board& board, std::vector<std::string>* order) {
  // The board is emptied here but order is only appended to, so a caller passes an empty vector.
  // After a false return the board still holds the lines read before the bad one.
  board.clear();
  long long previous = 0;
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find('\n', start);
    // The last line must end in a line feed too, so a body cut off in mid-line is refused. An
    // empty body never enters the loop and counts as a valid empty board.
    if (end == std::string::npos) return false;
    const std::string line = body.substr(start, end - start);
    start = end + 1;
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos || bar == 0) return false;
    const std::string name = line.substr(0, bar);
    const char* digits = line.c_str() + bar + 1;
    char* rest = nullptr;
    const long long score = std::strtoll(digits, &rest, 10);
    // The first test refuses a score without digits, the second anything after them: "Player
    // 3|12x" stops at the x and fails.
    if (rest == digits || *rest != '\0') return false;
    // Equal neighbours pass, as ties are legal; main checks their order by name on the final
    // board.
    if (!board.empty() && score > previous) return false;
    if (!board.emplace(name, score).second) return false;
    if (order != nullptr) order->push_back(name);
    previous = score;
  }
  return true;
}

// Runs one request to completion the way a frame loop would, only without the frames.
bool Fetch(Quillmoor::HttpClient& client, const std::string& url, std::string& body) {
  bool success = false;
  // The callback writes to this function's locals and to the caller's body by reference, so the
  // loop below must not end before the request has. The body is replaced on failure as well.
  client.Get(url, [&](bool ok, std::string text) {
    success = ok;
    body = std::move(text);
  });
  while (client.PendingCount() > 0) {
    client.WaitForActivity(50);
    client.Poll();
  }
  return success;
}

struct ServerUrls {
  std::string write_base;  // append the escaped name, "/" and the score
  std::string read;
};

// Thread body: each round writes one score through one server, then reads the whole board through
// the next and checks it against two records, this thread's own completed writes and the board it
// read before. Requests go out one at a time, so the read starts after the write was answered.
void RunClient(int index, const Settings& settings, const std::vector<ServerUrls>& servers,
               const std::vector<std::string>& secrets, ThreadResult& result) {
  const std::size_t count = servers.size();
  const std::string& write_base = servers[static_cast<std::size_t>(index) % count].write_base;
  // With three servers, thread 2 writes through server 2 and reads through server 0. With a single
  // server both indices are 0.
  const std::string& read_url = servers[static_cast<std::size_t>(index + 1) % count].read;
  Quillmoor::HttpClient client;
  client.SetTimeout(settings.timeout);
  for (const std::string& secret : secrets) client.AddSecret(secret);
  // Runs for writes and reads alike, so latencies also serves as the request count that main
  // compares with twice the number of writes.
  client.SetObserver([&](const Quillmoor::HttpRequestReport& report) {
    result.latencies.push_back(report.seconds);
    if (!report.success) ++result.failed_requests;
  });
  // The seed depends on the index alone, so a thread draws the same players and scores in every
  // run with the same settings, while the interleaving between threads still varies.
  std::mt19937 random(static_cast<unsigned>(index) * 7919u + 1u);
  Board seen;
  std::string body;
  // Striding by the thread count splits the total without a shared counter: with 5000 writes and
  // 32 threads, threads 0 to 7 make 157 writes each and the others 156.
  for (int write = index; write < settings.writes; write += settings.threads) {
    const int player = static_cast<int>(random() % static_cast<unsigned>(settings.names));
    const long long score = static_cast<long long>(random() % 100000u);
    const std::string name = "Player " + std::to_string(player);
    // The plus sign stands for the space in the name; the board is expected to list the player as
    // "Player 7", not "Player+7".
    if (Fetch(client, write_base + "Player+" + std::to_string(player) + "/" + std::to_string(score),
              body)) {
      // A new name starts at 0, which is below no possible score since they run from 0 to 99999.
      // Only answered writes are recorded, because a failed one gives no promise about what the
      // board holds.
      long long& best = result.best_written[name];
      best = std::max(best, score);
    }
    // A failed read was already counted by the observer, and seen keeps the last board for the
    // next comparison.
    if (!Fetch(client, read_url, body)) continue;
    Board board;
    bool good = ParseBoard(body, board, nullptr);
    for (const auto& [own_name, own_best] : result.best_written) {
      const auto it = board.find(own_name);
      // A higher score than our own is fine, as other threads write to the same names; a lower or
      // absent one is not.
      if (it == board.end() || it->second < own_best) good = false;  // a completed write lost
    }
    for (const auto& [seen_name, seen_score] : seen) {
      const auto it = board.find(seen_name);
      if (it == board.end() || it->second < seen_score) good = false;  // a score went down
    }
    if (!good) {
      ++result.bad_reads;
      if (result.first_problem.empty()) {
        result.first_problem = body.substr(0, 120);
        std::replace(result.first_problem.begin(), result.first_problem.end(), '\n', ' ');
      }
    }
    // The baseline moves on even after a bad read, so the next board is compared with this one and
    // not with an older one.
    seen = std::move(board);
  }
}

// Takes the value at the rounded-down rank: for 10,000 values and 0.99 the index is 9899. It
// reorders the caller's vector, since nth_element only puts that one position right and avoids a
// full sort.
double Percentile(std::vector<double>& values, double fraction) {
  if (values.empty()) return 0.0;
  const std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  CLI::App app{"Load run of the leaderboard server on loopback"};
  app.add_option("--threads", settings.threads, "client threads")->check(CLI::Range(1, 512));
  app.add_option("--writes", settings.writes, "writes in all, each followed by a read")
      ->check(CLI::Range(1, 10'000'000));
  app.add_option("--names", settings.names, "distinct player names")->check(CLI::Range(1, 100000));
  app.add_option("--timeout", settings.timeout, "per-request time-out in seconds")
      ->check(CLI::PositiveNumber);
  app.add_option("--store", settings.store, "sqlite (one file) or redis (a redis-server of its own)")
      ->check(CLI::IsMember({"sqlite", "redis"}));
  app.add_option("--servers", settings.servers, "server processes sharing the board")
      ->check(CLI::Range(1, 16));
  CLI11_PARSE(app, argc, argv);
  if (settings.names > 1000) {
    std::fprintf(stderr, "--names above 1000: reads would no longer list every name\n");
    return 2;
  }

  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "quillmoor-load-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern must be a writable string and dir can be taken
  // from it only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = pattern;
  std::mt19937_64 random(std::random_device{}());
  std::unique_ptr<Quillmoor::RedisServerProcess> redis;
  Quillmoor::LeaderboardServerOptions options;
  if (settings.store == "redis") {
    Quillmoor::RedisServerOptions redis_options;
    redis_options.dir = dir.string();
    redis_options.persistence = Quillmoor::RedisPersistence::kEverySecond;
    std::string error;
    redis = Quillmoor::RedisServerProcess::Start(redis_options, error);
    if (!redis) {
      std::fprintf(stderr, "cannot start redis-server: %s\n", error.c_str());
      fs::remove_all(dir);
      return 1;
    }
    options.store = redis->StoreText();
  } else {
    options.db_path = (dir / "board.db").string();
  }
  // Both codes are drawn once, before the loop, so all servers start with the same options: the
  // same store and the same codes in their URLs.
  options.write_code = RandomCode(random, 44, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  options.read_code = RandomCode(random, 24, "0123456789abcdef");
  std::vector<std::unique_ptr<Quillmoor::LeaderboardServerProcess>> servers;
  std::vector<ServerUrls> urls;
  for (int i = 0; i < settings.servers; ++i) {
    std::string error;
    auto server = Quillmoor::LeaderboardServerProcess::Start(options, error);
    if (!server) {
      std::fprintf(stderr, "cannot start the server: %s\n", error.c_str());
      // Servers go first, then the Redis they use, and the directory last, when no process started
      // here should still need its files.
      servers.clear();
      redis.reset();
      fs::remove_all(dir);
      return 1;
    }
    urls.push_back({server->BaseUrl() + options.write_code + "/add-pipe/",
                    server->BaseUrl() + options.read_code + "/pipe"});
    servers.push_back(std::move(server));
  }
  const std::vector<std::string> secrets = {options.write_code, options.read_code};

  // Sized in full before a thread starts, because the threads hold references to the elements and
  // growing the vector would move them.
  std::vector<ThreadResult> results(static_cast<std::size_t>(settings.threads));
  const auto started = std::chrono::steady_clock::now();
  {
    std::vector<std::thread> threads;
    for (int i = 0; i < settings.threads; ++i) {
      // std::thread copies its arguments, so the wrappers are needed to share the settings and to
      // let results reach main's vector.
      threads.emplace_back(RunClient, i, std::cref(settings), std::cref(urls), std::cref(secrets),
                           std::ref(results[static_cast<std::size_t>(i)]));
    }
    for (std::thread& thread : threads) thread.join();
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  Board expected;
  std::vector<double> latencies;
  int failed = 0;
  int bad_reads = 0;
  std::string first_problem;
  for (ThreadResult& result : results) {
    for (const auto& [name, score] : result.best_written) {
      auto [it, added] = expected.emplace(name, score);
      // Several threads may have written one name: bests of 700 and 900 merge to 900, the score
      // the server has to keep.
      if (!added) it->second = std::max(it->second, score);
    }
    latencies.insert(latencies.end(), result.latencies.begin(), result.latencies.end());
    failed += result.failed_requests;
    bad_reads += result.bad_reads;
    if (first_problem.empty()) first_problem = result.first_problem;
  }

  // The final board: exactly the best score written per name, best first, ties by name.
  std::string body;
  Board final_board;
  std::vector<std::string> order;
  bool final_read = false;
  {
    Quillmoor::HttpClient client;  // gone before the server stops, so no connection is left open
    // All writers have been joined, so this read must show the finished board. If the fetch fails,
    // parsing is skipped and final_read stays false.
    final_read = Fetch(client, urls.back().read, body) && ParseBoard(body, final_board, &order);
  }
  bool ties_ordered = true;
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Names compare byte by byte, so with equal scores "Player 10" must come before "Player 2".
    if (final_board[order[i]] == final_board[order[i - 1]] && order[i] < order[i - 1]) {
      ties_ordered = false;
    }
  }
  // Map equality also catches names on the board that no thread wrote, not just missing or wrong
  // scores.
  const bool consistent = final_read && final_board == expected && ties_ordered;
  int stop_status = 0;
  for (auto& server : servers) {
    const int status = server->Stop();
    // Every server is stopped even if an earlier one exited badly; the last non-zero status is the
    // one reported.
    if (status != 0) stop_status = status;
  }
  redis.reset();
  fs::remove_all(dir);

  const std::size_t requests = latencies.size();
  const double p50 = Percentile(latencies, 0.50);
  const double p99 = Percentile(latencies, 0.99);
  // max_element returns the end iterator for an empty range, which must not be dereferenced. The
  // reordering done by Percentile does not affect it.
  const double slowest = latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
  std::printf("store %s, servers %d, threads %d, writes %d, reads %d, names on the board %zu\n",
              settings.store.c_str(), settings.servers, settings.threads, settings.writes,
              settings.writes, final_board.size());
  std::printf("requests %zu in %.3f s: %.0f requests/s\n", requests, elapsed,
              static_cast<double>(requests) / elapsed);
  std::printf("answer time: median %.2f ms, 99th percentile %.2f ms, slowest %.2f ms\n",
              p50 * 1e3, p99 * 1e3, slowest * 1e3);
  std::printf("failed requests %d, inconsistent reads %d, final board %s, server exit %d\n", failed,
              bad_reads, consistent ? "consistent" : "INCONSISTENT", stop_status);
  if (!first_problem.empty()) {
    std::printf("first bad read began (line feeds as spaces): %s\n", first_problem.c_str());
  }
  // Each write is followed by a read even when the write failed, so 5000 writes must give 10,000
  // reports; a request that never reported fails the run here.
  const bool ok = failed == 0 && bad_reads == 0 && consistent && stop_status == 0 &&
                  requests == static_cast<std::size_t>(settings.writes) * 2;
  return ok ? 0 : 1;
}
