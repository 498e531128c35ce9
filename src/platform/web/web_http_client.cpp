// HttpClient (platform/http/http_client.h) over the browser's fetch, for the browser build. The same
// rules as the desktop's: success only for a status below 400 with the whole body, a body over
// 1 MiB fails (announced sizes before reading, others while reading), one time limit for the whole
// transfer, completions only from Poll(), and no answer from another origin after a redirect (the
// browser follows before the page can look, so that answer is refused unread). The page's origin
// rules apply on top: a server on another origin must allow it (CORS), else the request fails as a
// network error.
#include "platform/http/http_client.h"
#include "platform/http/secret_redactor.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <map>
#include <utility>
#include <vector>

namespace Quillmoor {
namespace {

using Clock = std::chrono::steady_clock;


enum Failure { kNone = 0, kTimedOut = 1, kTooLarge = 2, kNetwork = 3, kRedirectRefused = 4 };

// clang-format off
EM_JS(void, qm_fetch_start, (int id, const char* urlPtr, int timeoutMs, int maxBytes), {
  const fetches = Module.qmFetches || (Module.qmFetches = new Map());
  const ctl = new AbortController();
  const f = { ctl: ctl, settled: false, timedOut: false };
  fetches.set(id, f);
  const timer = setTimeout(() => { f.timedOut = true; ctl.abort(); }, timeoutMs);
  const finish = (status, chunks, bytes, failure) => {
    if (f.settled) return;
    f.settled = true;
    clearTimeout(timer);
    if (!fetches.delete(id)) return;  // abandoned by its client
    const ptr = !failure && bytes > 0 ? _qm_web_fetch_buffer(id, bytes) : 0;
    if (ptr) { let at = ptr; for (const c of chunks) { HEAPU8.set(c, at); at += c.length; } }
    _qm_web_fetch_done(id, status, bytes, failure);
  };
  const url = UTF8ToString(urlPtr);
  fetch(url, { signal: ctl.signal, redirect: 'follow', cache: 'no-store', credentials: 'omit' })
    .then(async (resp) => {
      // fetch cannot look at a redirect before following it: refuse the answer of another origin.
      if (resp.redirected && new URL(resp.url).origin !== new URL(url).origin) { ctl.abort(); finish(resp.status, [], 0, 4); return; }
      const announced = resp.headers.get('content-length');
      if (announced !== null && Number(announced) > maxBytes) { ctl.abort(); finish(resp.status, [], 0, 2); return; }
      const chunks = [];
      let bytes = 0;
      if (resp.body) {
        const reader = resp.body.getReader();
        for (;;) {
          const part = await reader.read();
          if (part.done) break;
          bytes += part.value.length;
          if (bytes > maxBytes) { ctl.abort(); finish(resp.status, [], bytes - part.value.length, 2); return; }
          chunks.push(part.value);
        }
      } else {
        const all = new Uint8Array(await resp.arrayBuffer());
        if (all.length > maxBytes) { finish(resp.status, [], 0, 2); return; }
        chunks.push(all);
        bytes = all.length;
      }
      finish(resp.status, chunks, bytes, 0);
    })
    .catch(() => finish(0, [], 0, f.timedOut ? 1 : 3));
});

EM_JS(void, qm_fetch_abandon, (int id), {
  const f = Module.qmFetches && Module.qmFetches.get(id);
  if (!f) return;
  Module.qmFetches.delete(id);
  f.ctl.abort();
});
// clang-format on

struct Request {
  int id = 0;
  std::string reportedUrl;  // already redacted
  std::string body;
  HttpClient::Completion done;
  Clock::time_point started;
  int status = 0;
  std::size_t bytes = 0;
  std::string_view failure;
  bool finished = false;
};

bool IsWebUrl(std::string_view url) {
  auto startsWith = [url](std::string_view prefix) {
    if (url.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      const char c = url[i];
      if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

}  // namespace

struct HttpClient::Impl {
  double timeoutSeconds = kDefaultTimeoutSeconds;
  SecretRedactor secrets;
  Observer observer;
  std::vector<std::unique_ptr<Request>> requests;  // in the order they were started
  std::vector<std::unique_ptr<Request>> finished;  // scratch list of one Poll(), kept for reuse
  bool polling = false;
};

namespace {

// Requests in flight by id, across clients: the browser's callbacks only know the id.
std::map<int, Request*>& InFlight() {
  static std::map<int, Request*> requests;
  return requests;
}
int g_nextId = 1;

}  // namespace

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  assert(!impl_->polling && "an HttpClient must not be destroyed from its own completion");
  for (auto& request : impl_->requests) {
    if (InFlight().erase(request->id) != 0) qm_fetch_abandon(request->id);
  }
}

void HttpClient::Get(std::string_view url, Completion done) {
  auto request = std::make_unique<Request>();
  request->id = g_nextId++;
  request->reportedUrl = Redact(url);
  request->done = std::move(done);
  request->started = Clock::now();
  if (!IsWebUrl(url)) {
    request->failure = "unsupported protocol";
    request->finished = true;
  } else {
    InFlight()[request->id] = request.get();
    const std::string text(url);
    qm_fetch_start(request->id, text.c_str(), static_cast<int>(impl_->timeoutSeconds * 1000.0),
                   static_cast<int>(kMaxBodyBytes));
  }
  impl_->requests.push_back(std::move(request));
}

void HttpClient::Poll() {
  Impl& impl = *impl_;
  assert(!impl.polling && "Poll() must not be called from a completion");
  // Nothing moves (or allocates) while every request is still under way.
  if (std::none_of(impl.requests.begin(), impl.requests.end(),
                   [](const std::unique_ptr<Request>& r) { return r->finished; }))
    return;
  auto firstDone = std::stable_partition(impl.requests.begin(), impl.requests.end(),
                                         [](const std::unique_ptr<Request>& r) { return !r->finished; });
  impl.polling = true;
  for (auto it = firstDone; it != impl.requests.end(); ++it) impl.finished.push_back(std::move(*it));
  impl.requests.erase(firstDone, impl.requests.end());
  // Completions may start new requests; those land in `requests`, never in `finished`.
  for (std::size_t i = 0; i < impl.finished.size(); ++i) {
    Request& request = *impl.finished[i];
    HttpRequestReport report;
    report.url = request.reportedUrl;
    report.status = request.status;
    report.bytes = request.bytes;
    report.seconds = std::chrono::duration<double>(Clock::now() - request.started).count();
    if (request.failure.empty() && (request.status <= 0 || request.status >= 400)) request.failure = "HTTP error status";
    report.failure = request.failure;
    report.success = request.failure.empty();
    if (!report.success) request.body.clear();
    if (impl.observer) impl.observer(report);
    Completion done = std::move(request.done);
    if (done) done(report.success, std::move(request.body));
  }
  impl.finished.clear();
  impl.polling = false;
}

// The browser cannot block the page; answers arrive between frames.
void HttpClient::WaitForActivity(int /*max_milliseconds*/) {}

void HttpClient::SetTimeout(double seconds) {
  assert(seconds > 0.0);
  impl_->timeoutSeconds = std::max(0.001, seconds);
}

double HttpClient::Timeout() const { return impl_->timeoutSeconds; }

void HttpClient::AddSecret(std::string_view secret) { impl_->secrets.Add(secret); }

std::string HttpClient::Redact(std::string_view url) const { return impl_->secrets.Redact(url); }

void HttpClient::SetObserver(Observer observer) { impl_->observer = std::move(observer); }

std::size_t HttpClient::PendingCount() const { return impl_->requests.size(); }

}  // namespace Quillmoor

extern "C" {

// Room for the body of a request that is about to finish; 0 when it was abandoned.
EMSCRIPTEN_KEEPALIVE char* qm_web_fetch_buffer(int id, int bytes) {
  auto it = Quillmoor::InFlight().find(id);
  if (it == Quillmoor::InFlight().end()) return nullptr;
  it->second->body.resize(static_cast<std::size_t>(bytes));
  return it->second->body.data();
}

EMSCRIPTEN_KEEPALIVE void qm_web_fetch_done(int id, int status, int bytes, int failure) {
  auto it = Quillmoor::InFlight().find(id);
  if (it == Quillmoor::InFlight().end()) return;
  Quillmoor::Request& request = *it->second;
  Quillmoor::InFlight().erase(it);
  request.status = status;
  request.bytes = static_cast<std::size_t>(bytes);
  switch (failure) {
    case Quillmoor::kTimedOut: request.failure = "timed out"; break;
    case Quillmoor::kTooLarge: request.failure = "body over 1 MiB"; break;
    case Quillmoor::kNetwork: request.failure = "network error"; break;
    case Quillmoor::kRedirectRefused: request.failure = "redirect refused (another host, or too many)"; break;
    default: break;
  }
  if (!request.failure.empty()) request.body.clear();
  request.finished = true;
}

}  // extern "C"
