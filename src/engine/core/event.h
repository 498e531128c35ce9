// Event<Args...>: a list of handlers called in subscription order. It starts with one
// do-nothing handler so firing an event nobody listens to is harmless. During a firing, a
// handler removed before its turn is skipped and a handler added is first called next time.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Quillmoor {

struct EventToken {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() { handlers_.push_back({nextId_++, [](Args...) {}}); }

  EventToken Subscribe(Handler handler) {
    Entry entry{nextId_++, std::move(handler)};
    EventToken token{entry.id};
    // Appending while firing could move the handler that is running; park it until the end.
    if (firing_ > 0) {
      added_.push_back(std::move(entry));
    } else {
      handlers_.push_back(std::move(entry));
    }
    return token;
  }

  void Unsubscribe(EventToken token) {
    if (!token) return;
    for (auto* list : {&handlers_, &added_}) {
      for (auto& entry : *list) {
        if (entry.id == token.id) {
          entry.id = 0;
          removedWhileFiring_ = removedWhileFiring_ || firing_ > 0;
          if (firing_ == 0) Compact();
          return;
        }
      }
    }
  }

  void Invoke(Args... args) {
    ++firing_;
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (handlers_[i].id != 0) handlers_[i].fn(args...);
    }
    if (--firing_ == 0) {
      for (auto& entry : added_) {
        if (entry.id != 0) handlers_.push_back(std::move(entry));
      }
      added_.clear();
      if (removedWhileFiring_) Compact();
    }
  }

  // Handlers currently subscribed, the do-nothing one included.
  std::size_t HandlerCount() const {
    std::size_t n = 0;
    for (const auto& e : handlers_) n += e.id != 0;
    for (const auto& e : added_) n += e.id != 0;
    return n;
  }

 private:
  struct Entry {
    std::uint64_t id;
    Handler fn;
  };

  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    removedWhileFiring_ = false;
  }

  std::vector<Entry> handlers_;
  std::vector<Entry> added_;
  std::uint64_t nextId_ = 1;
  int firing_ = 0;
  bool removedWhileFiring_ = false;
};

}  // namespace Quillmoor
