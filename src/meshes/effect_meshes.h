// Procedural meshes of small items and effects: the coin, the splash mark, a confetti
// piece and the particle quad.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/mesh.h"

namespace Quillmoor {

// A coin standing upright (faces along ±Z, spins about Y), radius 0.42, centred on its
// origin; the scene lifts it above the segment it sits on.
std::unique_ptr<Mesh> BuildCoinMesh();

// A flat blot with a ragged rim and a few droplets, lying in the XZ plane facing up,
// about 0.75 across its main body. `seed` picks the shape; the same seed gives the same blot.
std::unique_ptr<Mesh> BuildSplashMarkMesh(std::uint32_t seed = 7);

// A small folded card (0.22 x 0.12) in the XY plane; draw it with a double-sided material.
std::unique_ptr<Mesh> BuildConfettiMesh();

// A soft round shadow lying in the XZ plane facing up, radius 0.5: opaque in the middle,
// alpha falling to nothing at the rim. Drawn as a decal under the ball.
std::unique_ptr<Mesh> BuildBlobShadowMesh();

// The unit quad that particles are drawn with: side 1, centred, in the XY plane facing +Z,
// uv 0..1.
std::unique_ptr<Mesh> BuildParticleQuadMesh();

}  // namespace Quillmoor
