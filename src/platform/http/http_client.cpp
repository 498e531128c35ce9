// HttpClient on libcurl's multi interface: one easy handle per request, all driven by Poll().
// Relies on libcurl (7.85 or newer for the protocol-list options).
#include "platform/http/http_client.h"
#include "platform/http/secret_redactor.h"

#include <curl/curl.h>

#include <algorithm>
#include <cassert>
#include <cctype>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace Quillmoor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kMaxRedirects = 5;

void InitCurlOnce() {
  // Global set-up must come before other curl calls and must not run twice at once, even when
  // clients are made on several threads.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Request {
  CURL* easy = nullptr;
  std::string reported_url;  // already redacted; the raw URL lives only inside curl
  std::string body;
  HttpClient::Completion done;
  Clock::time_point started;
  bool body_too_large = false;
  bool redirect_refused = false;
  long redirects = 0;
  CURLcode result = CURLE_OK;
  std::string_view start_failure;  // set when the request never reached curl

  ~Request() {
    if (easy != nullptr) curl_easy_cleanup(easy);
  }
};

// Scheme, host and port of an absolute URL, the port filled in from the scheme; false if unparsable.
bool OriginOf(const char* url, std::string& origin) {
  CURLU* parsed = curl_url();
  if (parsed == nullptr) return false;
  bool ok = curl_url_set(parsed, CURLUPART_URL, url, 0) == CURLUE_OK;
  for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
    char* text = nullptr;
    ok = ok && curl_url_get(parsed, part, &text, part == CURLUPART_PORT ? CURLU_DEFAULT_PORT : 0) == CURLUE_OK;
    if (ok) {
      origin += text;
      origin += '|';
    }
    curl_free(text);
  }
  curl_url_cleanup(parsed);
  return ok;
}

bool SameOrigin(const char* a, const char* b) {
  std::string originA, originB;
  if (!OriginOf(a, originA) || !OriginOf(b, originB)) return false;
  // Host names compare without regard to case.
  std::transform(originA.begin(), originA.end(), originA.begin(), [](unsigned char c) { return std::tolower(c); });
  std::transform(originB.begin(), originB.end(), originB.begin(), [](unsigned char c) { return std::tolower(c); });
  return originA == originB;
}

size_t OnBodyBytes(char* data, size_t size, size_t count, void* user) {
  auto* request = static_cast<Request*>(user);
  // The body never exceeds the limit, so the subtraction below cannot wrap. With 1,048,000 bytes
  // held, 576 remain, and a block of 577 is refused whole.
  const size_t length = size * count;
  // Chunked or unannounced bodies are only caught here; announced ones by CURLOPT_MAXFILESIZE.
  if (length > HttpClient::kMaxBodyBytes - request->body.size()) {
    // The abort itself reaches Report as a plain write error; this flag lets it name the size as
    // the cause.
    request->body_too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  request->body.append(data, length);
  return length;
}

}  // namespace

struct HttpClient::Impl {
  CURLM* multi = nullptr;
  std::thread::id owner = std::this_thread::get_id();
  long timeout_ms = static_cast<long>(kDefaultTimeoutSeconds * 1000.0);
  SecretRedactor secrets;
  Observer observer;
  std::vector<std::unique_ptr<Request>> running;
  std::vector<std::unique_ptr<Request>> not_started;  // reported by the next Poll()
  std::vector<std::unique_ptr<Request>> finished;     // scratch list of one Poll(), kept for reuse
  bool polling = false;

  Impl() {
    InitCurlOnce();
    multi = curl_multi_init();
  }

  ~Impl() {
    // Each easy handle must leave the multi handle before it is cleaned up, and the multi handle
    // goes last; running.clear() does the clean-up through ~Request.
    for (auto& request : running) curl_multi_remove_handle(multi, request->easy);
    running.clear();
    if (multi != nullptr) curl_multi_cleanup(multi);
  }

  bool OwnedByThisThread() const { return owner == std::this_thread::get_id(); }

  // Returns the reason the request cannot be started, or empty when curl has taken it.
  std::string_view Start(Request& request, std::string_view url) {
    if (multi == nullptr) return "client not initialised";
    request.easy = curl_easy_init();
    if (request.easy == nullptr) return "cannot create transfer";
    CURL* easy = request.easy;
    const std::string url_text(url);
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, url_text.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    // Redirects are followed here, not by curl, so that each target can be checked first.
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    // Signals are the process's business; curl must not install handlers or use alarm().
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeout_ms) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                                static_cast<curl_off_t>(kMaxBodyBytes)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBodyBytes) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &request) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, &request) == CURLE_OK;
    if (!ok) return "cannot configure transfer";
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) return "cannot start transfer";
    return {};
  }

  void CollectFinished() {
    int still_running = 0;
    curl_multi_perform(multi, &still_running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      curl_multi_remove_handle(multi, easy);
      auto it = std::find_if(running.begin(), running.end(),
                             [easy](const std::unique_ptr<Request>& r) { return r->easy == easy; });
      assert(it != running.end());
      Request& request = **it;
      request.result = result;
      if (result == CURLE_OK && FollowRedirect(request)) continue;
      finished.push_back(std::move(*it));
      running.erase(it);
    }
  }

  // A 3xx answer with a Location on the same scheme, host and port starts the request again there
  // (true: still running). Any other origin is refused: the game talks to the server it was given.
  bool FollowRedirect(Request& request) {
    long status = 0;
    curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
    char* target = nullptr;
    if (status < 300 || status > 399 || curl_easy_getinfo(request.easy, CURLINFO_REDIRECT_URL, &target) != CURLE_OK ||
        target == nullptr) {
      return false;
    }
    char* current = nullptr;
    curl_easy_getinfo(request.easy, CURLINFO_EFFECTIVE_URL, &current);
    if (current == nullptr || !SameOrigin(current, target) || request.redirects >= kMaxRedirects) {
      request.redirect_refused = true;
      return false;
    }
    ++request.redirects;
    request.body.clear();
    const std::string next(target);  // curl's text is only valid until the handle changes
    if (curl_easy_setopt(request.easy, CURLOPT_URL, next.c_str()) != CURLE_OK ||
        curl_multi_add_handle(multi, request.easy) != CURLM_OK) {
      request.redirect_refused = true;
      return false;
    }
    return true;
  }

  void Report(Request& request) {
    HttpRequestReport report;
    report.url = request.reported_url;
    report.bytes = request.body.size();
    report.seconds = std::chrono::duration<double>(Clock::now() - request.started).count();
    if (!request.start_failure.empty()) {
      report.failure = request.start_failure;
    } else {
      long status = 0;
      curl_easy_getinfo(request.easy, CURLINFO_RESPONSE_CODE, &status);
      report.status = static_cast<int>(status);
      if (request.redirect_refused) {
        report.failure = "redirect refused (another host, or too many)";
      } else if (request.body_too_large || request.result == CURLE_FILESIZE_EXCEEDED) {
        report.failure = "body over 1 MiB";
      } else if (request.result == CURLE_OPERATION_TIMEDOUT) {
        report.failure = "timed out";
      } else if (request.result != CURLE_OK) {
        report.failure = curl_easy_strerror(request.result);  // static text, never the URL
      } else if (status <= 0 || status >= 400) {
        report.failure = "HTTP error status";
      } else {
        report.success = true;
      }
    }
    if (!report.success) request.body.clear();
    if (observer) observer(report);
    Completion done = std::move(request.done);
    if (done) done(report.success, std::move(request.body));
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  assert(!impl_->polling && "an HttpClient must not be destroyed from its own completion");
}

void HttpClient::Get(std::string_view url, Completion done) {
  assert(impl_->OwnedByThisThread());
  auto request = std::make_unique<Request>();
  request->reported_url = Redact(url);
  request->done = std::move(done);
  request->started = Clock::now();
  request->start_failure = impl_->Start(*request, url);
  if (request->start_failure.empty()) {
    impl_->running.push_back(std::move(request));
  } else {
    impl_->not_started.push_back(std::move(request));
  }
}

void HttpClient::Poll() {
  Impl& impl = *impl_;
  assert(impl.OwnedByThisThread());
  assert(!impl.polling && "Poll() must not be called from a completion");
  if (impl.running.empty() && impl.not_started.empty()) return;
  impl.polling = true;
  for (auto& request : impl.not_started) impl.finished.push_back(std::move(request));
  impl.not_started.clear();
  if (!impl.running.empty()) impl.CollectFinished();
  // Completions may start new requests; those land in running/not_started, never in `finished`.
  for (std::size_t i = 0; i < impl.finished.size(); ++i) impl.Report(*impl.finished[i]);
  // Destroys the requests with their easy handles, which CollectFinished has already detached from
  // the multi handle.
  impl.finished.clear();
  impl.polling = false;
}

void HttpClient::WaitForActivity(int max_milliseconds) {
  assert(impl_->OwnedByThisThread());
  // A request that failed to start is ready to report now, so waiting would only delay it.
  if (impl_->multi == nullptr || !impl_->not_started.empty() || impl_->running.empty()) return;
  curl_multi_poll(impl_->multi, nullptr, 0, std::max(0, max_milliseconds), nullptr);
}

void HttpClient::SetTimeout(double seconds) {
  assert(seconds > 0.0);
  // curl reads a timeout of 0 as no limit, so 0.0004 seconds, which truncates to 0, becomes 1 ms.
  impl_->timeout_ms = std::max(1L, static_cast<long>(seconds * 1000.0));
}

double HttpClient::Timeout() const { return static_cast<double>(impl_->timeout_ms) / 1000.0; }

void HttpClient::AddSecret(std::string_view secret) { impl_->secrets.Add(secret); }

std::string HttpClient::Redact(std::string_view url) const { return impl_->secrets.Redact(url); }

void HttpClient::SetObserver(Observer observer) { impl_->observer = std::move(observer); }

std::size_t HttpClient::PendingCount() const {
  // Requests already moved to finished no longer count, so a completion does not see itself as
  // pending.
  return impl_->running.size() + impl_->not_started.size();
}

}  // namespace Quillmoor
