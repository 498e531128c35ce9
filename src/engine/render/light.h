// Light: the scene's one directional light (shining along its object's local -Z) and the
// ambient colour. Without an enabled light the renderer uses a soft default.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/render_types.h"

namespace Quillmoor {

class Light : public Component {
 public:
  ~Light() override;

  glm::vec3 color{1.0f, 0.98f, 0.94f};
  float intensity = 1.0f;
  glm::vec3 ambient{0.45f, 0.45f, 0.5f};

  LightState State() const;
  // The first enabled light, or null.
  static Light* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

}  // namespace Quillmoor
