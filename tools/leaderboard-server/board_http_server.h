// Serves the leaderboard protocol over HTTP/1.1 on one address and port, made to be exposed: idle
// connections cost a socket and a little memory (no thread), each request's headers and body must
// arrive within a deadline, connections are capped per client address and in all, every body is
// read or refused before answering, pipelined requests are answered in order, and wrong codes are
// rate-limited per client address. Relies on Boost.Beast on Asio (kept out of this header), on a
// BoardStore owned by the caller, and on blocking store calls made on a pool of their own threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "board_protocol.h"
#include "failed_code_limiter.h"

namespace Quillmoor {

struct HttpServerLimits {
  // Time for a whole request (headers and body) from the moment the connection waits for it, so
  // also how long an idle keep-alive connection is held; and for writing an answer.
  std::chrono::milliseconds request_deadline{10000};
  std::size_t connections_per_address = 64;
  std::size_t max_connections = 10000;  // also held below what the process may open
  std::size_t io_threads = 4;           // threads moving bytes (and answering shared reads)
  std::size_t store_threads = 64;       // store calls waiting at once (they block)
  // Connections from this address (a reverse proxy) are not capped per address, and their client
  // is the first address of X-Forwarded-For. Empty: the socket's peer is the client.
  std::string trusted_proxy;
  FailedCodeLimits failed_codes;
};

class BoardHttpServer {
 public:
  // `store` must outlive the server. A read lists the best `read_limit` entries (at least 1).
  BoardHttpServer(BoardStore& store, BoardCodes codes, std::size_t read_limit = kDefaultBoardReadLimit,
                  HttpServerLimits limits = {});
  ~BoardHttpServer();
  BoardHttpServer(const BoardHttpServer&) = delete;
  BoardHttpServer& operator=(const BoardHttpServer&) = delete;

  // Binds `address`; port 0 picks a free port. Returns the bound port, or -1 on failure.
  int Bind(const std::string& address, int port);

  // Answers requests until Stop(); call after a successful Bind(). Returns false on a server error.
  bool Run();

  // Makes Run() return within about a second, whatever the clients do: no new connections, answers
  // under way get that second to finish. Safe from any thread, also before Run() has started.
  void Stop();

  struct Impl;  // named by the connections in the source; defined there only

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace Quillmoor
