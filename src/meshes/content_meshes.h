// The game's procedural meshes, built once on first use and shared by every scene.
#pragma once

#include <array>
#include <memory>

#include "engine/render/mesh.h"
#include "meshes/ball_meshes.h"

namespace Quillmoor {

struct ContentMeshes {
  // Indexed by RingMeshIndex(parts).
  std::array<std::shared_ptr<Mesh>, 5> ringSegments;
  std::shared_ptr<Mesh> pole, platform, ringGhost, coin, splashMark, confetti, particleQuad, blobShadow;

  const std::shared_ptr<Mesh>& RingSegment(int parts) const;
  static const ContentMeshes& Get();
};

// 6, 8, 10, 12, 16 -> 0..4; -1 for any other count.
int RingMeshIndex(int parts);

}  // namespace Quillmoor
