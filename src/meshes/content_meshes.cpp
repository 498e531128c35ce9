// Shared content meshes.
#include "meshes/content_meshes.h"

#include <cassert>

#include "meshes/effect_meshes.h"
#include "meshes/tower_meshes.h"

namespace Quillmoor {

// Builds the shared meshes on the first Get and looks up ring segments by part count. The order of
// counts in this switch and in Get's list must agree, or RingSegment returns the wrong segment.
int RingMeshIndex(int parts) {
  switch (parts) {
    case 6: return 0;
    case 8: return 1;
    case 10: return 2;
    case 12: return 3;
    case 16: return 4;
    default: return -1;
  }
}

// The count must be one of the five that RingMeshIndex knows.
const std::shared_ptr<Mesh>& ContentMeshes::RingSegment(int parts) const {
  const int i = RingMeshIndex(parts);
  assert(i >= 0);
  return ringSegments[static_cast<std::size_t>(i)];
}

const ContentMeshes& ContentMeshes::Get() {
  // A function-local static is initialized once, even when threads race for the first call.
  static const ContentMeshes meshes = [] {
    ContentMeshes m;
    const int parts[] = {6, 8, 10, 12, 16};
    for (int i = 0; i < 5; ++i) m.ringSegments[static_cast<std::size_t>(i)] = BuildRingSegmentMesh(parts[i]);
    m.pole = BuildPoleMesh();
    m.platform = BuildPlatformMesh();
    m.ringGhost = BuildRingGhostMesh();
    m.coin = BuildCoinMesh();
    m.splashMark = BuildSplashMarkMesh();
    m.confetti = BuildConfettiMesh();
    m.particleQuad = BuildParticleQuadMesh();
    m.blobShadow = BuildBlobShadowMesh();
    return m;
  }();
  return meshes;
}

}  // namespace Quillmoor
