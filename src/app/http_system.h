// Polls the platform's HTTP client once per frame (completions then land at the start of the
// frame, before any game code runs) and reports finished requests to the trace.
#pragma once

#include "engine/core/engine_system.h"
#include "engine/core/trace.h"
#include "platform/http/http_client.h"

namespace Quillmoor {

class HttpSystem : public EngineSystem {
 public:
  explicit HttpSystem(HttpClient& client) : client_(client) {
    client_.SetObserver([](const HttpRequestReport& r) {
      if (!Trace::Enabled()) return;
      TraceLine line("http_request");
      line.Add("url", r.url).Add("success", r.success).Add("status", r.status);
      line.Add("bytes", static_cast<std::int64_t>(r.bytes));
      if (!r.failure.empty()) line.Add("failure", r.failure);
      line.Emit();
    });
  }
  // Polled even while paused, so answers that arrive in the background are not lost.
  void PollInput() override { client_.Poll(); }

 private:
  HttpClient& client_;
};

}  // namespace Quillmoor
