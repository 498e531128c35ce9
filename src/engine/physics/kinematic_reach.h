// Internal to the physics module: the kinematic bodies of a world in a compact table, and the
// per-step test that finds those within reach of a dynamic body. Relies on Rigidbody's shape
// bounds and on parents' cached world matrices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/weak.h"

namespace Quillmoor {

class GameObject;
class Rigidbody;
class Transform;

class KinematicReach {
 public:
  struct Sphere {
    glm::vec3 centre;
    float radius;
    std::uint32_t layer, mask;
  };

  void Reserve(std::size_t n) { entries_.reserve(n); }
  std::size_t size() const { return entries_.size(); }
  Rigidbody& body(std::size_t i) const { return *entries_[i].body; }

  // Keeps the body's listIndex_ in step with its row.
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  // Re-reads a body's pose in its parent, shape bound and filter.
  void Refresh(Rigidbody& body) { Read(entries_[IndexOf(body)]); }

  // Bodies whose bounding sphere meets one of `spheres` (with matching layers) go to `near`.
  // Each row keeps the body's centre in its parent's space, so a turning tower costs one matrix
  // per parent, and rows whose parent is too far from every sphere are passed over without one;
  // a slice of rows is re-read from the Transforms each call, so a body moved within its parent
  // is seen within 32 calls (a moved parent at once).
  void FindNear(const std::vector<Sphere>& spheres, std::vector<Rigidbody*>& near);

 private:
  struct Entry {
    Rigidbody* body = nullptr;
    const Transform* parent = nullptr;  // as last read; checked through parentObject
    Weak<GameObject> parentObject;
    glm::vec3 localCentre{0.0f};  // centre of mass in the parent's space
    float fromParent = 0.0f;      // |localCentre|: how far the body sits from its parent's origin
    float radius = 0.0f;
    std::uint32_t layer = 0, mask = 0;
  };

  static std::size_t IndexOf(const Rigidbody& body);
  static void Read(Entry& entry);

  std::vector<Entry> entries_;
  std::size_t cursor_ = 0;
};

}  // namespace Quillmoor
