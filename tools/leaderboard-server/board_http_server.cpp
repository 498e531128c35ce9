// BoardHttpServer on cpp-httplib: every request goes through one pre-routing handler that hands
// the raw target to the protocol, so no generic router or URL decoder touches the name.
#include "board_http_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <utility>

namespace Quillmoor {

namespace {

constexpr std::size_t kKeepAliveRequests = 100;
constexpr time_t kKeepAliveSeconds = 2;
// The library listens with a backlog of 5: a burst of new clients past that has its connection
// attempts dropped and retried a second later. Listening again on the bound socket raises it.
constexpr int kListenBacklog = 256;

}  // namespace

struct BoardHttpServer::Impl {
  BoardStore& store;
  BoardCodes codes;
  std::size_t read_limit;
  httplib::Server server;
  int listen_socket = -1;

  Impl(BoardStore& board, BoardCodes board_codes, std::size_t limit)
      : store(board), codes(std::move(board_codes)), read_limit(limit) {
    // httplib takes ownership of the raw queue it is handed.
    server.new_task_queue = [] { return new httplib::ThreadPool(BoardHttpServer::kWorkerThreads); };
    server.set_keep_alive_max_count(kKeepAliveRequests);
    // An idle connection holds a worker, and stopping waits for it: keep idle ones briefly.
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    // Headers and body go out in separate writes; without this, delayed ACKs stall each answer.
    server.set_tcp_nodelay(true);
    server.set_socket_options([this](socket_t socket) {
      httplib::default_socket_options(socket);
      listen_socket = socket;
    });
    server.set_payload_max_length(4096);  // requests are bodiless GETs
    server.set_pre_routing_handler([this](const httplib::Request& request,
                                          httplib::Response& response) {
      if (request.method != "GET") {
        response.status = 405;
        response.set_header("Allow", "GET");
        response.set_content("method not allowed\n", "text/plain");
      } else {
        BoardReply reply = HandleBoardRequest(request.target, codes, store, read_limit);
        response.status = reply.status;
        response.set_content(reply.body, "text/plain; charset=utf-8");
      }
      return httplib::Server::HandlerResponse::Handled;
    });
  }
};

BoardHttpServer::BoardHttpServer(BoardStore& store, BoardCodes codes, std::size_t read_limit)
    : impl_(std::make_unique<Impl>(store, std::move(codes), read_limit)) {}

BoardHttpServer::~BoardHttpServer() = default;

int BoardHttpServer::Bind(const std::string& address, int port) {
  const int bound = port == 0 ? impl_->server.bind_to_any_port(address)
                              : (impl_->server.bind_to_port(address, port) ? port : -1);
  if (bound >= 0 && impl_->listen_socket >= 0) ::listen(impl_->listen_socket, kListenBacklog);
  return bound;
}

bool BoardHttpServer::Run() { return impl_->server.listen_after_bind(); }

void BoardHttpServer::Stop() { impl_->server.stop(); }

}  // namespace Quillmoor
