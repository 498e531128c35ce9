// HomeManager: the Home scene's component. It makes sure a saved level exists, shows the home view
// and animates the decorative scene behind the menu: the selected ball bouncing with squash and
// stretch beside a turning centre pole. Relies on the view manager, the ball container and the
// preference store.
#pragma once

#include "engine/core/component.h"

namespace Quillmoor {

class MeshRenderer;
class Transform;

class HomeManager : public Component {
 public:
  // Designer data.
  MeshRenderer* meshFilter = nullptr;    // the ball's mesh holder (its x scale squashes)
  MeshRenderer* meshRenderer = nullptr;  // the ball's renderer (takes the selected material)
  Transform* characterTrans = nullptr;   // the ball's moving object
  Transform* centerPoleTrans = nullptr;
  float minScale = 0.85f;
  float maxScale = 1.25f;
  float scalingFactor = 2.0f;
  float jumpUpVelocity = 25.0f;
  float fallDownVelocity = -40.0f;  // acceleration, and at the same time the lowest speed
  float currentJumpVelocity = 0.0f;

  // The ball bounces whenever it falls to this world height or below.
  static constexpr float kBounceHeight = -9.5f;
  static constexpr float kPoleDegreesPerSecond = 70.0f;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace Quillmoor
