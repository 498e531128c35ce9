// FullScreenAdEvents: handlers are copied out under the lock and called without it, so a handler
// may subscribe, clear or destroy its ad.
#include "platform/ads/ad_unit_sdk.h"

#include <cctype>
#include <utility>

namespace Quillmoor {

// Keeps an ad's closed and failed handlers in two lists under one mutex and calls them in the
// order they were added. Raising leaves the lists as they are, so a second raise calls the same
// handlers again. A separate check judges ad-unit identifiers by form alone.
void FullScreenAdEvents::OnAdFullScreenContentClosed(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  closed_.push_back(std::move(handler));
}

void FullScreenAdEvents::OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) {
  std::lock_guard lock(mutex_);
  failed_.push_back(std::move(handler));
}

void FullScreenAdEvents::RaiseContentClosed() {
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers = closed_;
  }
  for (auto& h : handlers) h();
}

void FullScreenAdEvents::RaiseContentFailed(const AdError& error) {
  std::vector<std::function<void(const AdError&)>> handlers;
  {
    std::lock_guard lock(mutex_);
    handlers = failed_;
  }
  for (auto& h : handlers) h(error);
}

// A raise already under way works on its own copy and still calls the handlers cleared here.
void FullScreenAdEvents::ClearHandlers() {
  std::lock_guard lock(mutex_);
  closed_.clear();
  failed_.clear();
}

bool IsAdUnitIdentifier(const std::string& id) {
  const std::size_t slash = id.find('/');
  // For "ab/1234567890" the slash is at 2 and the size 13, leaving 13 - 2 - 1 = 10 characters; an
  // empty account part is refused.
  if (slash == std::string::npos || slash == 0 || id.size() - slash - 1 != 10) return false;
  for (std::size_t i = slash + 1; i < id.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(id[i]))) return false;
  }
  return id.find('/', slash + 1) == std::string::npos;
}

}  // namespace Quillmoor
