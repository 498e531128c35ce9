// Serves the leaderboard protocol over HTTP on one address and port.
// Relies on cpp-httplib internally (kept out of this header) and on a BoardStore owned by the caller.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "board_protocol.h"

namespace Quillmoor {

class BoardHttpServer {
 public:
  // Requests answered at once, one per worker thread; each open keep-alive connection holds one.
  static constexpr std::size_t kWorkerThreads = 64;

  // `store` must outlive the server. A read lists the best `read_limit` entries (at least 1).
  BoardHttpServer(BoardStore& store, BoardCodes codes,
                  std::size_t read_limit = kDefaultBoardReadLimit);
  ~BoardHttpServer();
  BoardHttpServer(const BoardHttpServer&) = delete;
  BoardHttpServer& operator=(const BoardHttpServer&) = delete;

  // Binds `address`; port 0 picks a free port. Returns the bound port, or -1 on failure.
  int Bind(const std::string& address, int port);

  // Answers requests until Stop(); call after a successful Bind(). Returns false on a server error.
  bool Run();

  // Makes a listening Run() return; safe from any thread. It has no effect before Run() listens, so a
  // caller that may race with start-up repeats it until Run() has returned.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Quillmoor
