// Test helpers that speak HTTP by hand over a TCP socket, for what an ordinary client will not send:
// bodies on GETs, conflicting lengths, pipelined requests, a byte at a time, from a chosen loopback
// address (127.0.0.x, each a client of its own to the server).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace Quillmoor {

// A socket listening on 127.0.0.1 at a free port, which goes into `port`; -1 on failure.
inline int ListenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  auto* generic = reinterpret_cast<sockaddr*>(&address);
  if (bind(fd, generic, sizeof(address)) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, generic, &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A connected socket from `from` (an IPv4 loopback address) to 127.0.0.1:`port`; -1 on failure.
inline int ConnectFrom(const std::string& from, int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof(remote)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

inline bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Everything the peer sends until it closes or `patience` passes without a byte.
inline std::string ReceiveUntilQuiet(int fd, std::chrono::milliseconds patience) {
  std::string received;
  char chunk[65536];
  for (;;) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, static_cast<int>(patience.count())) != 1) return received;
    const ssize_t got = recv(fd, chunk, sizeof(chunk), 0);
    if (got <= 0) return received;
    received.append(chunk, static_cast<std::size_t>(got));
  }
}

// True when the peer has closed the connection (or reset it) within `patience`.
inline bool ClosedByPeer(int fd, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  char chunk[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, 50) != 1) continue;
    if (recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT) <= 0) return true;
  }
  return false;
}

struct RawAnswer {
  int status = 0;
  std::string body;
};

// Splits a stream of answers framed by Content-Length; a last one cut short is dropped.
inline std::vector<RawAnswer> ParseAnswers(std::string_view stream) {
  std::vector<RawAnswer> answers;
  for (;;) {
    const std::size_t head_end = stream.find("\r\n\r\n");
    if (stream.substr(0, 5) != "HTTP/" || head_end == std::string_view::npos) return answers;
    const std::string_view head = stream.substr(0, head_end);
    RawAnswer answer;
    answer.status = std::atoi(std::string(head.substr(head.find(' ') + 1, 3)).c_str());
    std::size_t length = 0;
    for (const std::string_view name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
      if (const std::size_t at = head.find(name); at != std::string_view::npos) {
        length = static_cast<std::size_t>(std::atol(std::string(head.substr(at + name.size())).c_str()));
      }
    }
    if (stream.size() < head_end + 4 + length) return answers;
    answer.body = std::string(stream.substr(head_end + 4, length));
    answers.push_back(std::move(answer));
    stream.remove_prefix(head_end + 4 + length);
  }
}

inline std::string GetRequest(std::string_view target, std::string_view extra_headers = "") {
  return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
         std::string(extra_headers) + "\r\n";
}

// Raises this process's soft limit on open files to `wanted` (at most the hard limit); false when
// it cannot reach it.
inline bool RaiseOpenFileLimit(rlim_t wanted) {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  limit.rlim_cur = std::min(wanted, limit.rlim_max);
  return setrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur >= wanted;
}

}  // namespace Quillmoor
