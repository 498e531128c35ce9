// SpriteRenderer: a flat shape (a quad, or a blot mesh such as a splash mark) drawn in the
// transparent pass with a colour of its own. The colour belongs to the renderer, not to the
// material, so many sprites share one material and still fade one by one.
#pragma once

#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Quillmoor {

class SpriteRenderer : public Component {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  const glm::vec4& color() const { return color_; }
  void SetColor(const glm::vec4& c) { color_ = c; }

  // The shape; the built-in unit quad (XY plane) unless set.
  const std::shared_ptr<Mesh>& sprite() const { return mesh_; }
  void SetSprite(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }
  // Shared material; the built-in unlit transparent one unless set.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

  Bounds bounds() const;
  std::uint8_t layer = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  glm::vec4 color_{1.0f};
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

}  // namespace Quillmoor
