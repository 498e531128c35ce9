// ThrownPartFader: the pieces of a smashed ring fade out and shrink as they fly, each by a value
// of its own (its renderer's tint), so the block's material stays shared with the rings that
// stand. A piece that lies between the camera and the ball on screen is kept see-through, so
// the ball shows through every frame of a smash run. Pieces come back whole with their ring.
// Relies on the view camera, the pool's rings, each piece's throw time and the ball.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"

namespace Quillmoor {

class Camera;

// A box's extent on screen in view coordinates (-1..1 both ways), and whether all of it lies in
// front of the camera (otherwise the extent is not meaningful).
struct ScreenExtent {
  glm::vec2 min{0.0f}, max{0.0f};
  bool inFront = false;
};
ScreenExtent ProjectBox(const glm::mat4& viewProjection, const Bounds& box);

class ThrownPartFader : public Component {
 public:
  // Designer data.
  Camera* viewCamera = nullptr;
  float fadeStart = 0.08f;  // seconds after the throw the fade begins
  float fadeEnd = 0.45f;    // ... and is complete; the piece is then hidden
  float endScale = 0.6f;    // the piece's size at fadeEnd
  float seeThrough = 0.3f;  // the most opacity of a piece in front of the ball on screen

 protected:
  void LateUpdate() override;
};

}  // namespace Quillmoor
