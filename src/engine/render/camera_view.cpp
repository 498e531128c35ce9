// View and projection matrices, frustum and camera axes for one camera.
#include "engine/render/camera_view.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace Quillmoor {

// Takes the camera axes from the pose's normalised columns, so scale drops out, then builds view
// and projection, and last the frustum from their product.
CameraView MakeCameraView(const glm::mat4& cameraToWorld, const Lens& lens, float aspect) {
  CameraView v;
  v.position = glm::vec3(cameraToWorld[3]);
  v.right = glm::normalize(glm::vec3(cameraToWorld[0]));
  v.up = glm::normalize(glm::vec3(cameraToWorld[1]));
  v.forward = -glm::normalize(glm::vec3(cameraToWorld[2]));
  v.view = glm::lookAt(v.position, v.position + v.forward, v.up);
  if (aspect <= 0.0f) aspect = 1.0f;
  // Half the width is size * stretch * aspect, so aspect cancels out: with keepWidthOfAspect 1.6
  // and size 5, aspect 0.8 gives h 10 and w 8, the same w as aspect 1.6.
  const float stretch = lens.keepWidthOfAspect > 0.0f ? lens.keepWidthOfAspect / aspect : 1.0f;
  if (lens.orthographic) {
    const float h = lens.orthographicSize * stretch, w = h * aspect;
    v.projection = glm::ortho(-w, w, -h, h, lens.nearClip, lens.farClip);
  } else {
    const float fov = 2.0f * std::atan(std::tan(glm::radians(lens.fieldOfView) * 0.5f) * stretch);
    v.projection = glm::perspective(fov, aspect, lens.nearClip, lens.farClip);
  }
  v.viewProjection = v.projection * v.view;
  v.frustum = Frustum(v.viewProjection);
  return v;
}

}  // namespace Quillmoor
