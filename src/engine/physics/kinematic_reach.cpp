// KinematicReach: the compact table of kinematic bodies and the reach test over it. Reads each
// body's pose in its parent only now and then, and each parent's world matrix once per test.
#include "engine/physics/kinematic_reach.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/bullet_body.h"

namespace Quillmoor {
namespace {

// Scale, then rotation, then translation: with position (1, 0, 0), no rotation and scale 2, a
// centre of (0, 1, 0) lands at (1, 2, 0).
glm::vec3 CentreInParent(const Transform& t, const glm::vec3& centerOfMass) {
  return t.localPosition() + t.localRotation() * (t.localScale() * centerOfMass);
}

// Takes p as a point (w = 1) and leaves out the bottom row, so m must be affine.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p) {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

}  // namespace

std::size_t KinematicReach::IndexOf(const Rigidbody& body) { return body.listIndex_; }

// Snapshots what the reach test needs; later changes to the local pose, bound, layer or mask go
// unseen until the next call. The weak handle tells when the raw parent pointer has died. The
// Bullet body must already exist, as its bound radius is read here.
void KinematicReach::Read(Entry& e) {
  const Transform& t = e.body->transform();
  e.parent = t.parent();
  e.parentObject = e.parent ? Weak<GameObject>(&e.parent->gameObject()) : Weak<GameObject>();
  e.localCentre = CentreInParent(t, e.body->center_);
  e.fromParent = glm::length(e.localCentre);
  e.radius = e.body->body_->boundRadius;
  e.layer = e.body->layer_;
  e.mask = e.body->mask_;
}

void KinematicReach::Add(Rigidbody& body) {
  body.listIndex_ = entries_.size();
  entries_.emplace_back();
  entries_.back().body = &body;
  Read(entries_.back());
}

// Constant time: the last entry fills the hole and its body learns the new index, so table order
// is not kept.
void KinematicReach::Remove(Rigidbody& body) {
  const std::size_t i = body.listIndex_;
  assert(i < entries_.size() && entries_[i].body == &body);
  if (i + 1 != entries_.size()) {
    entries_[i] = std::move(entries_.back());
    entries_[i].body->listIndex_ = i;
  }
  entries_.pop_back();
  body.listIndex_ = Rigidbody::kNotListed;
}

// Appends to `near` without clearing it, each listed body at most once per call.
void KinematicReach::FindNear(const std::vector<Sphere>& spheres, std::vector<Rigidbody*>& near) {
  if (entries_.empty() || spheres.empty()) return;
  // Re-reads at least 32 entries a call, or the whole table if smaller: 10 of 10, 32 of 320, 200
  // of 6400, so a full round takes about 32 calls.
  const std::size_t slice = std::min(entries_.size(), std::max<std::size_t>(32, entries_.size() / 32));
  for (std::size_t k = 0; k < slice; ++k) {
    // Removals can leave the cursor past the end, so it is checked before each use.
    if (cursor_ >= entries_.size()) cursor_ = 0;
    Read(entries_[cursor_++]);
  }
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const Sphere& s : spheres) {
    lo = glm::min(lo, s.centre - s.radius);
    hi = glm::max(hi, s.centre + s.radius);
  }
  const Transform* lastParent = nullptr;
  const glm::mat4* parentMatrix = nullptr;
  float parentGap = 0.0f, parentScale = 1.0f;  // the parent origin's distance from the box; its stretch
  for (Entry& e : entries_) {
    glm::vec3 c;
    if (!e.parent) {
      // A root body's own pose is its world pose: read it every time.
      c = CentreInParent(e.body->transform(), e.body->center_);
    } else {
      // Neighbouring entries with the same parent reuse its matrix, gap and stretch; scattered
      // ones only cost repeated lookups.
      if (e.parent != lastParent) {
        if (!e.parentObject) Read(e);  // its parent is gone: it has a new one
        lastParent = e.parent;
        parentMatrix = e.parent ? &e.parent->LocalToWorldMatrix() : nullptr;
        if (parentMatrix) {
          const glm::mat4& m = *parentMatrix;
          const glm::vec3 origin(m[3]);
          // Zero when the origin is inside the box; with x from 0 to 10 and an origin at x = 13,
          // level with the box otherwise, it is 3.
          parentGap = glm::length(glm::max(glm::max(lo - origin, origin - hi), glm::vec3(0.0f)));
          parentScale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
        }
      }
      // Skips the body without placing its centre: gap 10 against 3 * 2 + 1 = 7 is out of reach.
      // The radius is already in world units, so the parent's stretch is not applied to it.
      if (parentMatrix && parentGap > e.fromParent * parentScale + e.radius) continue;
      c = parentMatrix ? Apply(*parentMatrix, e.localCentre) : CentreInParent(e.body->transform(), e.body->center_);
    }
    const float r = e.radius;
    if (c.x + r < lo.x || c.y + r < lo.y || c.z + r < lo.z || c.x - r > hi.x || c.y - r > hi.y || c.z - r > hi.z) continue;
    for (const Sphere& s : spheres) {
      // Each side's mask must accept the other's layer.
      if ((s.layer & e.mask) == 0 || (e.layer & s.mask) == 0) continue;
      const float within = r + s.radius;
      const glm::vec3 d = c - s.centre;
      // Squared lengths avoid a root, and spheres that just touch do not count: radii of 0.5 and
      // 0.5 with centres (0.6, 0.6, 0) apart give 0.72 < 1, so the body is near.
      if (glm::dot(d, d) < within * within) {
        near.push_back(e.body);
        break;
      }
    }
  }
}

}  // namespace Quillmoor
