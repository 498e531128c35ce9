// Camera: perspective or orthographic lens, what it clears to (a colour, or the gradient of a
// background material), the part of the screen it draws to, and the layers it sees.
// Looks along its object's local -Z with +Y up.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/camera_view.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace Quillmoor {

class Camera : public Component {
 public:
  ~Camera() override;

  Lens lens;
  ClearMode clearMode = ClearMode::SolidColor;
  glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};
  // Read for ClearMode::Background: its "_TopColor" and "_BottomColor".
  std::shared_ptr<Material> backgroundMaterial;
  ViewportRect viewport;
  // Lit surfaces fade into fogColor between these distances (off while fogEnd <= fogStart);
  // a tall tower then sinks into the background instead of ending in a hard line.
  glm::vec4 fogColor{0.0f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
  // Lower depth draws first.
  int depth = 0;
  std::uint32_t cullingMask = 0xffffffffu;

  // The view for a screen of this size (pixels).
  CameraView View(glm::ivec2 screenSize) const;
  // Screen pixels (origin top left) of a world point, with its distance along the view in z.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::ivec2 screenSize) const;

  // The enabled camera with the lowest depth, or null.
  static Camera* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

}  // namespace Quillmoor
