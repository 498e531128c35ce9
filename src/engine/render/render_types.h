// Plain records passed from the scene side to a backend: one camera's view, the light,
// per-instance data. No GL, no scene objects.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/render/frustum.h"

namespace Quillmoor {

class Material;

// Normalised rectangle of the screen a camera draws into (0,0 bottom left, 1,1 top right).
struct ViewportRect {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

enum class ClearMode : std::uint8_t {
  SolidColor,  // clear to the camera's clear colour
  Background,  // draw the background material's gradient
  DepthOnly,   // keep colour (a camera drawn over another)
};

struct CameraView {
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};
  glm::mat4 viewProjection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0.0f, 0.0f, -1.0f};
  glm::vec3 right{1.0f, 0.0f, 0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  Frustum frustum;
  ClearMode clearMode = ClearMode::SolidColor;
  glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
  const Material* background = nullptr;  // used with ClearMode::Background
  ViewportRect viewport;
  // Distance fog on lit surfaces: none while fogEnd <= fogStart.
  glm::vec4 fogColor{0.0f};
  float fogStart = 0.0f;
  float fogEnd = 0.0f;
};

// One directional light plus ambient.
struct LightState {
  glm::vec3 direction = glm::normalize(glm::vec3(-0.35f, -0.8f, -0.5f));  // where the light travels
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.45f, 0.45f, 0.5f};
};

// One drawn copy of a mesh: its world matrix (first three rows) and a colour that
// multiplies the material colour (sprites and particles tint per instance).
struct InstanceData {
  glm::vec4 row0{1, 0, 0, 0};
  glm::vec4 row1{0, 1, 0, 0};
  glm::vec4 row2{0, 0, 1, 0};
  glm::vec4 tint{1.0f};
};

inline InstanceData MakeInstance(const glm::mat4& m, const glm::vec4& tint) {
  return InstanceData{glm::vec4(m[0][0], m[1][0], m[2][0], m[3][0]), glm::vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
                      glm::vec4(m[0][2], m[1][2], m[2][2], m[3][2]), tint};
}

}  // namespace Quillmoor
