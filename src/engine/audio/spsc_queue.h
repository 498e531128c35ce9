// SpscQueue: a bounded lock-free queue for one producer thread and one consumer thread.
// Relies on std::atomic; storage is allocated once at construction, so Push and Pop never allocate.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace Quillmoor {

template <typename T>
class SpscQueue {
  static_assert(std::is_trivially_copyable_v<T>, "queue items are copied between threads");

 public:
  explicit SpscQueue(size_t capacity) : slots_(capacity + 1) { assert(capacity > 0); }
  SpscQueue(const SpscQueue&) = delete;
  SpscQueue& operator=(const SpscQueue&) = delete;

  // Producer side. False when the queue is full (the item is not stored).
  bool Push(const T& item) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t next = Next(head);
    if (next == tail_.load(std::memory_order_acquire)) return false;
    slots_[head] = item;
    head_.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side. False when the queue is empty.
  bool Pop(T& item) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    item = slots_[tail];
    tail_.store(Next(tail), std::memory_order_release);
    return true;
  }

  size_t Capacity() const { return slots_.size() - 1; }

 private:
  size_t Next(size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }

  std::vector<T> slots_;
  // Apart so the two threads do not fight over one cache line.
  alignas(64) std::atomic<size_t> head_{0};
  alignas(64) std::atomic<size_t> tail_{0};
};

}  // namespace Quillmoor
