// The enabled renderers, cameras, lights and particle systems of the running game. Components
// join in OnEnable and leave in OnDisable, so the frame's scene walk visits only what is on.
#pragma once

#include <cstddef>
#include <vector>

namespace Quillmoor {

class MeshRenderer;
class SpriteRenderer;
class ParticleSystem;
class Camera;
class Light;

// Unordered list with O(1) removal; each member keeps its own slot index.
template <class T>
class RegistryList {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  void Add(T* item, std::size_t& slot) {
    if (slot != kNone) return;
    slot = items_.size();
    items_.push_back(Entry{item, &slot});
  }
  void Remove(std::size_t& slot) {
    if (slot == kNone || slot >= items_.size()) return;
    const std::size_t i = slot;
    items_[i] = items_.back();
    *items_[i].slot = i;
    items_.pop_back();
    slot = kNone;
  }
  std::size_t size() const { return items_.size(); }
  // Room for n members, so joining later does not grow the list.
  void Reserve(std::size_t n) { items_.reserve(n); }
  T* operator[](std::size_t i) const { return items_[i].item; }

 private:
  struct Entry {
    T* item;
    std::size_t* slot;
  };
  std::vector<Entry> items_;
};

struct RenderRegistry {
  RegistryList<MeshRenderer> meshes;
  RegistryList<SpriteRenderer> sprites;
  RegistryList<ParticleSystem> particles;
  RegistryList<Camera> cameras;
  RegistryList<Light> lights;

  static RenderRegistry& Get();
};

}  // namespace Quillmoor
