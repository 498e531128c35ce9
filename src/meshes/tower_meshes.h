// Procedural meshes of the tower: ring segments (6, 8, 10, 12, 16 parts), the centre pole,
// the bottom platform and the ring ghost. Shapes are lean (a software rasteriser pays for
// every triangle); bevels come from a narrow chamfer and normals.
#pragma once

#include <memory>

#include "engine/render/mesh.h"

namespace Quillmoor {

// Sizes shared by the meshes and the scene data that places them.
namespace TowerSize {
inline constexpr float kRingHeight = 0.5f;         // ring is centred on its origin: top at +0.25
inline constexpr float kRingInnerRadius = 1.8f;    // touches the pole
inline constexpr float kRingOuterRadius = 6.8f;
inline constexpr float kSegmentGap = 0.14f;        // width of the cut between neighbours
inline constexpr float kPoleRadius = 1.8f;
inline constexpr float kPlatformRadius = 6.8f;
inline constexpr float kPlatformHeight = 1.0f;     // top surface at its origin
}  // namespace TowerSize

// True for 6, 8, 10, 12 and 16.
bool IsRingPartCount(int parts);

// One segment of a ring of `parts` segments: the wedge from angle 0 to 360/parts degrees
// about +Y (the direction a positive Y rotation turns), between the inner and outer radius,
// minus half the gap on each side. Segment i of a ring is this mesh turned by i*360/parts.
std::unique_ptr<Mesh> BuildRingSegmentMesh(int parts);

// The pole: a cylinder one unit high hanging down from its origin (scale Y to stretch it),
// with a flat cap at the top.
std::unique_ptr<Mesh> BuildPoleMesh();

// The bottom platform: a bevelled disc whose top surface lies at its origin, with target
// rings in the vertex colours.
std::unique_ptr<Mesh> BuildPlatformMesh();

// The ghost of a smashed ring: a thin band at the ring's outer edge, alpha fading inward.
std::unique_ptr<Mesh> BuildRingGhostMesh();

}  // namespace Quillmoor
