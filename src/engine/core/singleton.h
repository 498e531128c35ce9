// The two singleton rules over Weak<T>. Call Claim from Awake and Release from OnDestroy.
//  NewestWins: a new instance destroys the whole object of the registered one and takes its place.
//  FirstWins:  the registered instance stays; a later one destroys its own object at once.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/weak.h"

namespace Quillmoor {

enum class SingletonRule { NewestWins, FirstWins };

template <class T, SingletonRule Rule>
class Singleton {
 public:
  static T* Instance() { return slot_.Get(); }

  // False when this instance lost and its object is already destroyed: return from Awake at once.
  static bool Claim(T* self) {
    T* current = slot_.Get();
    if (current && current != self) {
      if constexpr (Rule == SingletonRule::FirstWins) {
        DestroyImmediate(&self->gameObject());
        return false;
      } else {
        DestroyImmediate(&current->gameObject());
      }
    }
    slot_ = Weak<T>(self);
    return true;
  }

  static void Release(T* self) {
    if (slot_.Get() == self) slot_.Reset();
  }

 private:
  static inline Weak<T> slot_;
};

}  // namespace Quillmoor
