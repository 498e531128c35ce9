// MeshRenderer: registration and the private material copy.
#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace Quillmoor {

// Enters and leaves the registry through one slot index, and derives the world box from the mesh's
// box and the current transform.
MeshRenderer::~MeshRenderer() { RenderRegistry::Get().meshes.Remove(slot_); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  shared_ = std::move(material);
  private_.reset();
}

Material& MeshRenderer::material() {
  // Copied once; references to it end when SetSharedMaterial resets it.
  if (!private_) private_ = std::make_unique<Material>(shared_ ? *shared_ : Material());
  return *private_;
}

Bounds MeshRenderer::bounds() const {
  return TransformBounds(localBounds(), transform().LocalToWorldMatrix());
}

void MeshRenderer::OnEnable() { RenderRegistry::Get().meshes.Add(this, slot_); }
// Remove sets the slot to kNone, making the destructor's later Remove a no-op.
void MeshRenderer::OnDisable() { RenderRegistry::Get().meshes.Remove(slot_); }

}  // namespace Quillmoor
