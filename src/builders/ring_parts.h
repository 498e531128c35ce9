// The segments of a ring of each kind as separate meshes already turned to their place, so a
// segment object sits at the ring's origin with no turn of its own (a coin placed from the
// segment's centre direction then lands on its segment), plus a small convex hull per segment
// for physics. Built once from the shared ring-segment mesh.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/mesh.h"

namespace Quillmoor {

// Segment `index` of a ring of `parts` segments (6, 8, 10, 12 or 16), turned by index*360/parts.
const std::shared_ptr<Mesh>& RingPartMesh(int parts, int index);
// The eight corners of that segment (inner and outer arc ends, top and bottom) in the ring's space:
// the hull of a wedge, cheap to build for every segment of a tall tower. Made once per segment.
const std::vector<glm::vec3>& RingPartHull(int parts, int index);

}  // namespace Quillmoor
