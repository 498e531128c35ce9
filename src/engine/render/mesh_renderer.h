// MeshRenderer: draws a mesh with a material at its object's pose. The material is either
// shared (many renderers, one asset) or a copy private to this renderer, made on the first
// call to material(), so recolouring one object never recolours the others.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/bounds.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Quillmoor {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
      : mesh_(std::move(mesh)), shared_(std::move(material)) {}
  ~MeshRenderer() override;

  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // The shared asset, never the private copy.
  const std::shared_ptr<Material>& sharedMaterial() const { return shared_; }
  // Sets the shared asset and drops any private copy.
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy; made from the shared material (or a default one) on first use.
  Material& material();
  bool hasPrivateMaterial() const { return private_ != nullptr; }
  // What is drawn: the private copy if there is one, else the shared material (may be null).
  const Material* drawnMaterial() const { return private_ ? private_.get() : shared_.get(); }

  // Box in the mesh's own space (empty without a mesh).
  Bounds localBounds() const { return mesh_ ? mesh_->bounds() : Bounds{}; }
  // World box of the mesh at the object's pose right now (a scale set just before counts).
  Bounds bounds() const;

  // Bit index (0..31) matched against a camera's culling mask.
  std::uint8_t layer = 0;
  // Multiplies the material's colour for this renderer alone, so one of many renderers sharing a
  // material can fade or glow without a copy. Below full opacity it is drawn with the
  // transparent items.
  glm::vec4 tint{1.0f};

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderSystem;
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> shared_;
  std::unique_ptr<Material> private_;
  std::size_t slot_ = static_cast<std::size_t>(-1);
};

}  // namespace Quillmoor
