// ThrownPartCuller: takes a thrown ring segment out of physics and out of the draw lists once it
// can no longer come into view before its ring switches itself off (a second after the smash),
// so a fast descent through the tower keeps only the pieces on screen in flight. The segment
// gets both back when its ring switches off. Relies on the view camera, the pool's rings and
// the fact that the follow camera never rises: a piece beyond the top, a side or the near plane
// of the view, whose free flight stays there for a second, is gone for good.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace Quillmoor {

class Camera;

// Whether a sphere in free flight (drag as a per-second rate, so speed falls by exp(-drag t))
// stays wholly on the outer side of the plane (n, w), inside being n.p + w >= 0 with n of unit
// length, for the next `seconds`.
bool StaysOutside(const glm::vec4& plane, const glm::vec3& centre, float radius, const glm::vec3& velocity,
                  const glm::vec3& gravity, float drag, float seconds);

class ThrownPartCuller : public Component {
 public:
  // Designer data: the camera whose view counts (its screen from the render system, else a
  // portrait 9:16 one), and the room kept around each piece for the camera's shake.
  Camera* viewCamera = nullptr;
  float shakeRoom = 0.5f;

  int culledCount() const { return culled_; }

 protected:
  void LateUpdate() override;

 private:
  int culled_ = 0;  // pieces taken out so far
};

}  // namespace Quillmoor
