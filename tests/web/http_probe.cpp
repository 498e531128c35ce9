// A page that puts the browser's HttpClient (fetch) through the desktop client's rules against the
// test's server on the same origin: statuses, redirects, the 1 MiB cap announced or not, the time
// limit, bytes handed over exactly, completions only from Poll(), refused schemes and abandoned
// requests. Each outcome is printed as one JSON line; browser_test.mjs judges them.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "platform/http/http_client.h"

namespace {

using Quillmoor::HttpClient;
using Quillmoor::HttpRequestReport;

struct Case {
  std::string name;
  std::string url;
  int calls = 0;
  bool success = false;
  std::string body;
  int status = -1;
  std::size_t bytes = 0;
  std::string failure;
  std::string reportedUrl;
};

// clang-format off
EM_JS(char*, qm_probe_origin, (), {
  const o = window.location.origin;
  const n = lengthBytesUTF8(o) + 1;
  const p = _malloc(n);
  stringToUTF8(o, p, n);
  return p;
});
// clang-format on

std::unique_ptr<HttpClient> g_client;
std::unique_ptr<HttpClient> g_dropped;  // destroyed with a request under way
std::vector<std::unique_ptr<Case>> g_cases;
Case g_abandoned;
int g_framesAfterDone = 0;
bool g_calledBeforePoll = false;

void Print(const Case& c) {
  std::string line = "{\"probe\":";
  Quillmoor::Trace::AppendJsonString(line, c.name);
  line += ",\"calls\":" + std::to_string(c.calls) + ",\"success\":" + (c.success ? "true" : "false");
  line += ",\"status\":" + std::to_string(c.status) + ",\"bytes\":" + std::to_string(c.bytes);
  line += ",\"body_size\":" + std::to_string(c.body.size()) + ",\"body_hex\":\"";
  // Short bodies in full (any bytes), long ones by their size only.
  for (std::size_t i = 0; i < c.body.size() && i < 64; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c.body[i]));
    line += hex;
  }
  line += '"';
  line += ",\"failure\":";
  Quillmoor::Trace::AppendJsonString(line, c.failure);
  line += ",\"url\":";
  Quillmoor::Trace::AppendJsonString(line, c.reportedUrl);
  line += "}";
  std::puts(line.c_str());
}

Case& Add(const std::string& name, const std::string& url) {
  g_cases.push_back(std::make_unique<Case>());
  Case& c = *g_cases.back();
  c.name = name;
  c.url = url;
  return c;
}

HttpClient::Completion Record(Case& c) {
  return [&c](bool success, std::string body) {
    ++c.calls;
    c.success = success;
    c.body = std::move(body);
  };
}

void Frame() {
  g_client->Poll();
  bool done = true;
  for (const auto& c : g_cases) done = done && c->calls > 0;
  if (!done) return;
  // A few more frames, so an abandoned request that wrongly completes would show.
  if (++g_framesAfterDone < 30) return;
  for (const auto& c : g_cases) Print(*c);
  std::printf("{\"probe\":\"abandoned\",\"calls\":%d}\n", g_abandoned.calls);
  std::printf("{\"probe\":\"before_poll\",\"calls\":%d}\n", g_calledBeforePoll ? 1 : 0);
  std::puts("{\"probe\":\"done\"}");
  emscripten_cancel_main_loop();
}

}  // namespace

int main() {
  char* origin = qm_probe_origin();
  const std::string base = origin;
  std::free(origin);
  g_client = std::make_unique<HttpClient>();
  g_client->AddSecret("s3cret");
  g_client->SetObserver([](const HttpRequestReport& r) {
    for (const auto& c : g_cases) {
      if (c->calls == 0 && c->status == -1 && r.url == g_client->Redact(c->url)) {
        c->status = r.status;
        c->bytes = r.bytes;
        c->failure = std::string(r.failure);
        c->reportedUrl = std::string(r.url);
        return;
      }
    }
  });
  const std::string limit = std::to_string(HttpClient::kMaxBodyBytes);
  const std::string over = std::to_string(HttpClient::kMaxBodyBytes + 1);
  for (const char* status : {"200", "203", "399", "400", "404", "503"}) Add(std::string("status ") + status, base + "/status/" + status);
  Add("moved", base + "/moved");
  // The same server under another name is another origin, one that allows the page (CORS).
  std::string elsewhere = base;
  if (const std::size_t at = elsewhere.find("127.0.0.1"); at != std::string::npos) elsewhere.replace(at, 9, "localhost");
  Add("away", base + "/away");
  Add("elsewhere direct", elsewhere + "/cors");
  Add("sized at limit", base + "/sized/" + limit);
  Add("sized over", base + "/sized/" + over);
  Add("chunked at limit", base + "/chunked/" + limit);
  Add("chunked over", base + "/chunked/" + over);
  Add("bytes", base + "/bytes");
  Add("secret", base + "/status/200?code=s3cret");
  Add("refused scheme", "ftp://127.0.0.1/x");
  Add("not a url", "not a url");
  for (const auto& c : g_cases) g_client->Get(c->url, Record(*c));
  for (const auto& c : g_cases) g_calledBeforePoll = g_calledBeforePoll || c->calls > 0;
  g_client->SetTimeout(0.3);
  Case& hang = Add("hang", base + "/hang");
  g_client->Get(hang.url, Record(hang));
  g_dropped = std::make_unique<HttpClient>();
  g_dropped->Get(base + "/hang", Record(g_abandoned));
  g_dropped->Poll();
  g_dropped.reset();
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
