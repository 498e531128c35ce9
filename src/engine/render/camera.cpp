// Camera view, projection of points to the screen, and registration.
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace Quillmoor {

// Turns a camera's fields and its object's pose into a CameraView, maps world points to screen
// pixels, and registers the camera in the shared RenderRegistry while it is enabled. slot_ ties
// the camera to its registry entry, and removal is requested both on disable and on destruction,
// so the registry is told before the pointer dies.
Camera::~Camera() { RenderRegistry::Get().cameras.Remove(slot_); }

CameraView Camera::View(glm::ivec2 screen) const {
  const float w = viewport.width * static_cast<float>(screen.x);
  const float h = viewport.height * static_cast<float>(screen.y);
  // Only the pose counts: scale on the camera's object must not squash the view.
  const Transform& t = transform();
  glm::mat4 pose = glm::mat4_cast(t.rotation());
  pose[3] = glm::vec4(t.position(), 1.0f);
  // A viewport of zero height gets aspect 1 instead of a division by zero.
  CameraView v = MakeCameraView(pose, lens, h > 0.0f ? w / h : 1.0f);
  v.clearMode = clearMode;
  v.clearColor = backgroundColor;
  v.background = backgroundMaterial.get();
  v.viewport = viewport;
  v.fogColor = fogColor;
  v.fogStart = fogStart;
  v.fogEnd = fogEnd;
  return v;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screen) const {
  const CameraView v = View(screen);
  const glm::vec4 clip = v.viewProjection * glm::vec4(world, 1.0f);
  // Under perspective, w is 0 for a point in the camera's own plane, so the divide is skipped
  // there.
  const glm::vec3 ndc = clip.w != 0.0f ? glm::vec3(clip) / clip.w : glm::vec3(clip);
  const float sx = (viewport.x + viewport.width * (ndc.x * 0.5f + 0.5f)) * static_cast<float>(screen.x);
  // NDC y points up and screen y down: with a full viewport 600 pixels high, ndc.y 0.5 gives (1 -
  // 0.75) * 600 = 150.
  const float sy = (1.0f - (viewport.y + viewport.height * (ndc.y * 0.5f + 0.5f))) * static_cast<float>(screen.y);
  return {sx, sy, glm::dot(world - v.position, v.forward)};
}

Camera* Camera::Main() {
  auto& cams = RenderRegistry::Get().cameras;
  Camera* best = nullptr;
  // The strict comparison keeps the first registered entry when depths are equal.
  for (std::size_t i = 0; i < cams.size(); ++i)
    if (!best || cams[i]->depth < best->depth) best = cams[i];
  return best;
}

void Camera::OnEnable() { RenderRegistry::Get().cameras.Add(this, slot_); }
void Camera::OnDisable() { RenderRegistry::Get().cameras.Remove(slot_); }

}  // namespace Quillmoor
