// BoardHttpServer on Beast: one Session per connection on its own strand, reading a request with
// Beast's parser (which refuses conflicting lengths), answering it from a store thread, writing the
// answer, and only then reading the next, so pipelined requests are answered in order. The raw
// target goes to the protocol: no router or URL decoder touches the name. Ranges are never looked
// at, so every answer is the one whole body.
#include "board_http_server.h"

#include <sys/resource.h>

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server_log.h"

namespace Quillmoor {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kHeaderLimit = 8192;
constexpr std::size_t kBodyLimit = 4096;  // the game sends no body; a small one is read and dropped
constexpr int kListenBacklog = 1024;
constexpr auto kStopGrace = std::chrono::milliseconds(1000);
constexpr auto kAcceptPause = std::chrono::milliseconds(50);

// Sockets this process may still open, kept for the store, logs and the listening socket.
std::size_t DescriptorBudget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
  constexpr rlim_t kReserved = 128;
  return limit.rlim_cur > kReserved ? static_cast<std::size_t>(limit.rlim_cur - kReserved) : 16;
}

// What a request with these headers means for framing: a Transfer-Encoding other than a lone
// "chunked", or a repeated length, could be read differently by a proxy in front.
bool AmbiguousFraming(const http::request_parser<http::string_body>::value_type& request) {
  if (request.count(http::field::content_length) > 1) return true;
  const auto encodings = request.count(http::field::transfer_encoding);
  if (encodings == 0) return false;
  if (encodings > 1) return true;
  return !beast::iequals(request[http::field::transfer_encoding], "chunked");
}

// The first address of an X-Forwarded-For list, if it is one.
std::optional<std::string> FirstForwardedHop(beast::string_view header) {
  std::string_view text(header.data(), header.size());
  text = text.substr(0, text.find(','));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  boost::system::error_code error;
  const auto address = asio::ip::make_address(std::string(text), error);
  if (error) return std::nullopt;
  return address.to_string();
}

}  // namespace

struct BoardHttpServer::Impl {
  BoardStore& store;
  const BoardCodes codes;
  const std::size_t read_limit;
  const HttpServerLimits limits;
  const std::size_t max_connections;
  FailedCodeLimiter failed_codes;

  // Before the io_context: destroying it destroys the sessions still queued, which count themselves out.
  std::mutex connections_mutex;
  std::unordered_map<std::string, std::size_t> per_address;
  std::size_t connections = 0;

  asio::io_context io;
  asio::thread_pool store_pool;
  tcp::acceptor acceptor{io};
  asio::steady_timer accept_pause{io};
  asio::steady_timer stop_timer{io};
  std::atomic<bool> stopping{false};

  Impl(BoardStore& board, BoardCodes board_codes, std::size_t limit, HttpServerLimits server_limits)
      : store(board),
        codes(std::move(board_codes)),
        read_limit(limit),
        limits(std::move(server_limits)),
        max_connections(std::min(limits.max_connections, DescriptorBudget())),
        failed_codes(limits.failed_codes),
        io(static_cast<int>(std::max<std::size_t>(1, limits.io_threads))),
        store_pool(std::max<std::size_t>(1, limits.store_threads)) {}

  // Counts a new connection from `address` in, or says it is one too many.
  bool Admit(const std::string& address) {
    std::lock_guard lock(connections_mutex);
    if (connections >= max_connections) return false;
    std::size_t& from_address = per_address[address];
    if (from_address >= limits.connections_per_address && address != limits.trusted_proxy) {
      if (from_address == 0) per_address.erase(address);
      return false;
    }
    ++from_address;
    ++connections;
    return true;
  }
  void Release(const std::string& address) {
    std::lock_guard lock(connections_mutex);
    --connections;
    const auto found = per_address.find(address);
    if (found != per_address.end() && --found->second == 0) per_address.erase(found);
    // The last connection gone while stopping: no need to wait out the grace.
    if (connections == 0 && stopping.load()) io.stop();
  }

  // Reads arriving together share one store query and one answer: no thread hop and no formatting
  // per read. A read waits for the next query that starts after it arrived, so every write finished
  // before it is in its answer.
  using ReadDelivery = std::function<void(std::shared_ptr<const BoardReply>)>;
  std::mutex reads_mutex;
  std::vector<ReadDelivery> waiting_reads;
  bool read_in_flight = false;

  void QueueRead(ReadDelivery deliver) {
    std::lock_guard lock(reads_mutex);
    waiting_reads.push_back(std::move(deliver));
    if (!read_in_flight) StartReadQuery();
  }
  // With reads_mutex held: one query for every read waiting now.
  void StartReadQuery() {
    read_in_flight = true;
    auto batch = std::make_shared<std::vector<ReadDelivery>>(std::move(waiting_reads));
    waiting_reads.clear();
    asio::post(store_pool, [this, batch] {
      auto reply = std::make_shared<const BoardReply>(ComputeRead());
      for (ReadDelivery& deliver : *batch) deliver(reply);
      std::lock_guard lock(reads_mutex);
      if (waiting_reads.empty()) {
        read_in_flight = false;
      } else {
        StartReadQuery();
      }
    });
  }
  BoardReply ComputeRead() {
    try {
      return HandleBoardRequest(std::string(kBoardPathPrefix) + codes.read_code + "/pipe", codes, store,
                                read_limit);
    } catch (const std::exception& error) {
      LogLine(std::string("read failed: ") + error.what());
    } catch (...) {
      LogLine("read failed: unknown exception");
    }
    return {500, "server error\n"};
  }

  void Accept();
  void BeginStop();
};

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(BoardHttpServer::Impl& server, tcp::socket socket, std::string peer)
      : server_(server), stream_(std::move(socket)), peer_(std::move(peer)) {}
  ~Session() { server_.Release(peer_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void Start() {
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
  }

 private:
  void ReadRequest() {
    if (server_.stopping.load()) return Close();
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    // One deadline for the whole request, headers and body: a client trickling bytes gets no more.
    stream_.expires_after(server_.limits.request_deadline);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t) {
                              self->OnHeader(error);
                            });
  }

  void OnHeader(beast::error_code error) {
    if (error) return OnReadError(error);
    if (AmbiguousFraming(parser_->get())) return Refuse(400, "ambiguous request framing\n");
    if (parser_->is_done()) return OnRequest();
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code body_error, std::size_t) {
                       if (body_error) return self->OnReadError(body_error);
                       self->OnRequest();
                     });
  }

  void OnReadError(beast::error_code error) {
    if (error == http::error::body_limit) return Refuse(413, "request body too large\n");
    if (error == http::error::header_limit) return Refuse(431, "request headers too large\n");
    // A malformed request with the connection still open: say so, then close. Anything else
    // (the client left, the deadline passed) just closes.
    if (&error.category() == &http::make_error_code(http::error::end_of_stream).category() &&
        error != http::error::end_of_stream && error != http::error::partial_message) {
      return Refuse(400, "malformed request\n");
    }
    Close();
  }

  // The client this request is for: the socket's peer, or the first forwarded hop through the proxy.
  std::string ClientAddress() const {
    if (server_.limits.trusted_proxy.empty() || peer_ != server_.limits.trusted_proxy) return peer_;
    const auto& request = parser_->get();
    const auto forwarded = request.find("X-Forwarded-For");
    if (forwarded == request.end()) return peer_;
    return FirstForwardedHop(forwarded->value()).value_or(peer_);
  }

  void OnRequest() {
    stream_.expires_never();  // the store answers within its own bounds
    const auto& request = parser_->get();
    keep_alive_ = request.keep_alive();
    version_ = request.version();
    if (request.method() != http::verb::get) {
      BoardReply reply{405, "method not allowed\n"};
      return Answer(std::move(reply), true);
    }
    std::string target(request.target());
    std::string client = ClientAddress();
    if (IsBoardRead(target, server_.codes) && !server_.failed_codes.Blocked(client)) {
      return server_.QueueRead([self = shared_from_this()](std::shared_ptr<const BoardReply> reply) {
        asio::post(self->stream_.get_executor(), [self, reply = std::move(reply)] {
          self->Answer(*reply, true);
        });
      });
    }
    asio::post(server_.store_pool, [self = shared_from_this(), target = std::move(target),
                                    client = std::move(client)] {
      BoardReply reply = self->Compute(target, client);
      asio::post(self->stream_.get_executor(), [self, reply = std::move(reply)]() mutable {
        self->Answer(std::move(reply), true);
      });
    });
  }

  // On a store thread. Whatever goes wrong becomes a 500, never a dead thread.
  BoardReply Compute(const std::string& target, const std::string& client) {
    try {
      if (server_.failed_codes.Blocked(client)) return {429, "too many wrong codes, wait a second\n"};
      BoardReply reply = HandleBoardRequest(target, server_.codes, server_.store, server_.read_limit);
      if (reply.status == 403) server_.failed_codes.Failed(client);
      return reply;
    } catch (const std::exception& error) {
      LogLine(std::string("request failed: ") + error.what());
    } catch (...) {
      LogLine("request failed: unknown exception");
    }
    return {500, "server error\n"};
  }

  void Refuse(int status, std::string_view body) {
    keep_alive_ = false;
    version_ = parser_ ? parser_->get().version() : 11;
    if (version_ != 10 && version_ != 11) version_ = 11;
    Answer(BoardReply{status, std::string(body)}, false);
  }

  void Answer(BoardReply reply, bool framed) {
    auto response = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(reply.status), version_);
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    if (reply.status == 405) response->set(http::field::allow, "GET");
    if (reply.status == 429) response->set(http::field::retry_after, "1");
    response->body() = std::move(reply.body);
    const bool keep = framed && keep_alive_ && !server_.stopping.load();
    response->keep_alive(keep);
    response->prepare_payload();
    // A client that does not read its answer is cut off like one that does not send its request.
    stream_.expires_after(server_.limits.request_deadline);
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response, keep](beast::error_code error, std::size_t) {
                        if (error || !keep) return self->Close();
                        self->ReadRequest();
                      });
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  BoardHttpServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_{kHeaderLimit + kBodyLimit};
  std::optional<http::request_parser<http::string_body>> parser_;
  const std::string peer_;
  bool keep_alive_ = false;
  unsigned version_ = 11;
};

}  // namespace

void BoardHttpServer::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (error) {
      // Out of descriptors or memory for a moment: wait rather than spin on the same error.
      accept_pause.expires_after(kAcceptPause);
      accept_pause.async_wait([this](beast::error_code) { Accept(); });
      return;
    }
    beast::error_code peer_error;
    const auto peer = socket.remote_endpoint(peer_error);
    if (!peer_error) {
      std::string address = peer.address().to_string();
      if (Admit(address)) {
        socket.set_option(tcp::no_delay(true), peer_error);
        std::make_shared<Session>(*this, std::move(socket), std::move(address))->Start();
      }
      // One too many: the socket closes as it goes out of scope, which costs the client nothing here.
    }
    Accept();
  });
}

void BoardHttpServer::Impl::BeginStop() {
  if (stopping.exchange(true)) return;
  beast::error_code ignored;
  acceptor.close(ignored);
  accept_pause.cancel();
  // Answers under way get a moment; idle and trickling connections do not hold the stop.
  stop_timer.expires_after(kStopGrace);
  stop_timer.async_wait([this](beast::error_code) { io.stop(); });
  std::lock_guard lock(connections_mutex);
  if (connections == 0) io.stop();
}

BoardHttpServer::BoardHttpServer(BoardStore& store, BoardCodes codes, std::size_t read_limit,
                                 HttpServerLimits limits)
    : impl_(std::make_unique<Impl>(store, std::move(codes), read_limit, std::move(limits))) {}

BoardHttpServer::~BoardHttpServer() {
  impl_->io.stop();
  impl_->store_pool.join();
}

int BoardHttpServer::Bind(const std::string& address, int port) {
  beast::error_code error;
  const auto ip = asio::ip::make_address(address, error);
  if (error) return -1;
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(kListenBacklog, error);
  if (error) {
    beast::error_code ignored;
    acceptor.close(ignored);
    return -1;
  }
  return acceptor.local_endpoint().port();
}

bool BoardHttpServer::Run() {
  if (!impl_->acceptor.is_open()) return false;
  impl_->Accept();
  // A handler that throws (memory running out) is logged and the thread goes on serving.
  auto serve = [this] {
    for (;;) {
      try {
        impl_->io.run();
        return;
      } catch (const std::exception& error) {
        LogLine(std::string("server thread: ") + error.what());
      } catch (...) {
        LogLine("server thread: unknown exception");
      }
    }
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < impl_->limits.io_threads; ++i) threads.emplace_back(serve);
  serve();
  for (std::thread& thread : threads) thread.join();
  // Store calls under way finish (each is bounded by the store's own time-outs).
  impl_->store_pool.join();
  return true;
}

void BoardHttpServer::Stop() {
  asio::post(impl_->io, [impl = impl_.get()] { impl->BeginStop(); });
}

}  // namespace Quillmoor
