// Assets every scene can use without content: a unit quad and default materials for sprites
// and particles. Made on first use and shared.
#pragma once

#include <memory>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Quillmoor {

// Side 1, centred, in the XY plane facing +Z, uv 0..1.
const std::shared_ptr<Mesh>& BuiltinQuadMesh();
// Unlit, transparent, white.
const std::shared_ptr<Material>& BuiltinSpriteMaterial();
// Soft round particles, transparent, white.
const std::shared_ptr<Material>& BuiltinParticleMaterial();

}  // namespace Quillmoor
