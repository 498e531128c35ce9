// Building a CameraView from a camera pose and lens. Cameras look along their local -Z with
// +Y up (the GL convention), so a camera at +Z with no rotation looks at the origin.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/render_types.h"

namespace Quillmoor {

struct Lens {
  bool orthographic = false;
  float fieldOfView = 60.0f;     // vertical, degrees (perspective)
  float orthographicSize = 5.0f;  // half the visible height (orthographic)
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  // > 0: the horizontal extent the lens has at this aspect (width / height) is kept at every
  // aspect, so a taller or wider screen shows more or less above and below, never a narrower scene.
  float keepWidthOfAspect = 0.0f;
};

// `cameraToWorld` must be a rigid pose (scale is ignored); `aspect` is width over height.
CameraView MakeCameraView(const glm::mat4& cameraToWorld, const Lens& lens, float aspect);

}  // namespace Quillmoor
