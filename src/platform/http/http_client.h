// Non-blocking HTTP GET client for the frame loop: start requests with Get(), drive them with Poll()
// once per frame. Relies on libcurl's multi interface internally; no curl type leaks through here.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Quillmoor {

// What an observer learns about one finished request. Valid only during the observer call.
struct HttpRequestReport {
  std::string_view url;      // the requested URL with every registered secret replaced by "***"
  bool success = false;      // same flag the completion callback receives
  int status = 0;            // HTTP status of the final response; 0 when no response arrived
  std::size_t bytes = 0;     // body bytes received (up to the point a transfer was cut off)
  double seconds = 0.0;      // from Get() to the end of the transfer
  std::string_view failure;  // short reason ("timed out", "body over 1 MiB", ...); empty on success.
                             // Never contains the URL.
};

// One client per thread (normally the main thread): Get() and Poll() must be called from the thread
// that created it. Not copyable.
class HttpClient {
 public:
  // success: a response arrived with status below 400 and its whole body was received.
  // body: that body, byte for byte (untrusted: may hold any bytes, NUL included); empty on failure.
  using Completion = std::function<void(bool success, std::string body)>;
  using Observer = std::function<void(const HttpRequestReport& report)>;

  static constexpr std::size_t kMaxBodyBytes = 1024 * 1024;  // a longer body fails the request
  static constexpr double kDefaultTimeoutSeconds = 30.0;

  HttpClient();
  // Abandons requests still running; their completions are never called.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET of an http:// or https:// URL (no body, no extra headers). Redirects are followed
  // only to the same scheme, host and port (at most 5); one elsewhere fails the request.
  // Never calls `done` itself: the completion always comes from a later Poll(), exactly once, also
  // when the request could not even start.
  void Get(std::string_view url, Completion done);

  // Advances every transfer without blocking, then reports each finished request: first to the
  // observer, then to its completion. Completions may call Get(); they must not call Poll() or
  // destroy the client. Does nothing (and allocates nothing) while no request is pending.
  void Poll();

  // For tools and tests, never the frame loop: blocks until a transfer has something to do or
  // max_milliseconds pass. Call Poll() afterwards.
  void WaitForActivity(int max_milliseconds);

  // Whole-transfer limit for requests started from now on; seconds > 0.
  void SetTimeout(double seconds);
  double Timeout() const;

  // Text that must never be reported (the leaderboard codes). Empty text is ignored.
  void AddSecret(std::string_view secret);
  // `url` with every registered secret replaced by "***".
  std::string Redact(std::string_view url) const;

  // Called for every finished request, from inside Poll(). Pass an empty function to remove it.
  void SetObserver(Observer observer);

  // Requests started and not yet reported.
  std::size_t PendingCount() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Quillmoor
