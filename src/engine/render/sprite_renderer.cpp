// SpriteRenderer: defaults and registration.
#include "engine/render/sprite_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/builtin_assets.h"
#include "engine/render/render_registry.h"

namespace Quillmoor {

// Gives a sprite a usable default shape and material, and lists it for drawing from enable to
// disable or destruction; slot_ links Add with the later Remove.
SpriteRenderer::SpriteRenderer() : mesh_(BuiltinQuadMesh()), material_(BuiltinSpriteMaterial()) {}
SpriteRenderer::~SpriteRenderer() { RenderRegistry::Get().sprites.Remove(slot_); }

// A null mesh falls back to default Bounds before the world transform.
Bounds SpriteRenderer::bounds() const {
  return TransformBounds(mesh_ ? mesh_->bounds() : Bounds{}, transform().LocalToWorldMatrix());
}

void SpriteRenderer::OnEnable() { RenderRegistry::Get().sprites.Add(this, slot_); }
void SpriteRenderer::OnDisable() { RenderRegistry::Get().sprites.Remove(slot_); }

}  // namespace Quillmoor
