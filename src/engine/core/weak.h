// Object lifetime tokens and Weak<T>: non-owning handles that read as null once their target is
// destroyed. Relies on every engine object deriving from Object.
#pragma once

#include <memory>

namespace Quillmoor {

// Shared between an object and every handle to it; flipped when the object is destroyed.
struct LifeToken {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<LifeToken>()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->alive = false; }

  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<LifeToken>& Life() const { return life_; }

  // Engine use: marks the object dead before its memory goes, so handles stop resolving at once.
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* target) : target_(target), life_(target ? target->Life() : nullptr) {}
  template <class U>
  Weak(const Weak<U>& other) : Weak(other.Get()) {}

  T* Get() const { return life_ && life_->alive ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(const Weak& other) const { return Get() == other.Get(); }
  void Reset() {
    target_ = nullptr;
    life_.reset();
  }

 private:
  T* target_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace Quillmoor
