// Tower meshes. Angles run the way a positive rotation about +Y turns: x = r cos a,
// z = -r sin a. Walls darken towards the bottom through vertex colours, a cheap stand-in
// for ambient occlusion.
#include "meshes/tower_meshes.h"

#include <cassert>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "meshes/mesh_builder.h"

namespace Quillmoor {
namespace {

// Builds the tower's parts as vertex and triangle lists, one Build function for each mesh. All of
// them work alike: points from At and normals from Dir go into a local MeshBuilder, strips are
// stepped around the circle, FixWinding runs once the last triangle is in, and Build hands over
// the finished mesh. Wherever two surfaces meet at a crease the same position is added again with
// another normal, since a shared vertex would smooth the edge away. Because both helpers use the
// same sense of angle, a strip built from growing angles runs counter-clockwise seen from above.
glm::vec3 Dir(float a) { return {std::cos(a), 0.0f, -std::sin(a)}; }
glm::vec3 At(float r, float a, float y) { return {r * std::cos(a), y, -r * std::sin(a)}; }

// Arc steps per segment: enough that the outer rim looks round, no more.
int ArcSteps(int parts) {
  // Total steps around a full ring stay between 32 and 40: 6 x 6 = 36, 8 x 5 = 40, 10 x 4 = 40, 12
  // x 3 = 36, 16 x 2 = 32. The default serves 16, so a part count added to IsRingPartCount also
  // lands there unless it gets its own case.
  switch (parts) {
    case 6: return 6;
    case 8: return 5;
    case 10: return 4;
    case 12: return 3;
    default: return 2;
  }
}

}  // namespace

bool IsRingPartCount(int parts) { return parts == 6 || parts == 8 || parts == 10 || parts == 12 || parts == 16; }

std::unique_ptr<Mesh> BuildRingSegmentMesh(int parts) {
  // Checked in debug builds only; with NDEBUG another count would pass through and get the two
  // steps of the default case.
  assert(IsRingPartCount(parts));
  using namespace TowerSize;
  const int k = ArcSteps(parts);
  const float span = glm::two_pi<float>() / static_cast<float>(parts);
  // The origin is at mid-height, so the top lies at 0.25 and the bottom at -0.25. With the bevel
  // of 0.14 the outer wall starts at 0.11.
  const float top = kRingHeight * 0.5f, bottom = -kRingHeight * 0.5f;
  const float bevel = 0.14f;
  const float rIn = kRingInnerRadius, rOut = kRingOuterRadius, rBevel = rOut - bevel;
  const glm::vec4 lit(1.0f), shade(0.78f, 0.78f, 0.8f, 1.0f), deep(0.62f, 0.62f, 0.66f, 1.0f);
  // The cut between neighbours has parallel walls: at radius r the wedge loses asin(g/2r).
  auto angleAt = [&](float r, int i) {
    // Half the gap, 0.07, must be lost at every radius, so the angle taken off grows towards the
    // pole: about 2.2 degrees at radius 1.8 but only 0.6 at 6.8. Step 0 then lies at inset and
    // step k at span - inset. A radius below half the gap would leave asin's domain.
    const float inset = std::asin(kSegmentGap * 0.5f / r);
    return inset + (span - 2.0f * inset) * static_cast<float>(i) / static_cast<float>(k);
  };
  MeshBuilder b;
  const glm::vec3 up(0, 1, 0), down(0, -1, 0);
  // Top face from the inner edge to the start of the chamfer.
  for (int i = 0; i < k; ++i) {
    const auto a = b.Add(At(rIn, angleAt(rIn, i), top), up);
    const auto c = b.Add(At(rIn, angleAt(rIn, i + 1), top), up);
    const auto d = b.Add(At(rBevel, angleAt(rBevel, i), top), up);
    const auto e = b.Add(At(rBevel, angleAt(rBevel, i + 1), top), up);
    // Inner, outer, next outer, next inner: counter-clockwise from above, so the face looks up.
    b.Quad(a, d, e, c);
  }
  // Chamfer: normals turn from mostly up to mostly out, which reads as a rounded edge.
  for (int i = 0; i < k; ++i) {
    const float a0 = angleAt(rBevel, i), a1 = angleAt(rBevel, i + 1);
    const float o0 = angleAt(rOut, i), o1 = angleAt(rOut, i + 1);
    // The factors 0.9 and 0.45 give nearly unit length (1.006) and lean about 27 degrees from
    // vertical; the lower edge swaps them for about 63. The flat chamfer itself faces 45, between
    // the two.
    const auto p = b.Add(At(rBevel, a0, top), up * 0.9f + Dir(a0) * 0.45f);
    const auto q = b.Add(At(rBevel, a1, top), up * 0.9f + Dir(a1) * 0.45f);
    const auto r = b.Add(At(rOut, o0, top - bevel), up * 0.45f + Dir(o0) * 0.9f);
    const auto s = b.Add(At(rOut, o1, top - bevel), up * 0.45f + Dir(o1) * 0.9f);
    b.Quad(p, r, s, q);
  }
  // Outer wall.
  for (int i = 0; i < k; ++i) {
    const float o0 = angleAt(rOut, i), o1 = angleAt(rOut, i + 1);
    const auto p = b.Add(At(rOut, o0, top - bevel), Dir(o0), lit);
    const auto q = b.Add(At(rOut, o1, top - bevel), Dir(o1), lit);
    const auto r = b.Add(At(rOut, o0, bottom), Dir(o0), shade);
    const auto s = b.Add(At(rOut, o1, bottom), Dir(o1), shade);
    b.Quad(p, r, s, q);
  }
  // Inner wall against the pole, and the underside.
  for (int i = 0; i < k; ++i) {
    const float a0 = angleAt(rIn, i), a1 = angleAt(rIn, i + 1);
    const auto p = b.Add(At(rIn, a0, top), -Dir(a0), shade);
    const auto q = b.Add(At(rIn, a1, top), -Dir(a1), shade);
    const auto r = b.Add(At(rIn, a0, bottom), -Dir(a0), deep);
    const auto s = b.Add(At(rIn, a1, bottom), -Dir(a1), deep);
    // The order is mirrored against the outer wall because this face looks towards the axis.
    b.Quad(p, q, s, r);
    const float o0 = angleAt(rOut, i), o1 = angleAt(rOut, i + 1);
    const auto u = b.Add(At(rIn, a0, bottom), down, deep);
    const auto v = b.Add(At(rIn, a1, bottom), down, deep);
    const auto w = b.Add(At(rOut, o0, bottom), down, shade);
    const auto x = b.Add(At(rOut, o1, bottom), down, shade);
    // One strip spans the full width, as the lower outer edge has no chamfer. Going inner, next
    // inner, next outer, outer makes it face down.
    b.Quad(u, v, x, w);
  }
  // The two cut faces: pentagons (the chamfer notches the outer top corner). Their top
  // edge normals lean up so the cut catches light like the chamfer.
  for (int side = 0; side < 2; ++side) {
    // Step 0 is the cut at the small angle and step k the one at the large angle; angleAt has
    // already moved both inwards by half the gap.
    const int i = side == 0 ? 0 : k;
    const float s = side == 0 ? 1.0f : -1.0f;  // inward normal of the wedge side
    const float aMid = angleAt(0.5f * (rIn + rOut), i);
    // For side 0 at an angle near 0 this gives about (0, 0, 1). The wedge extends towards -z from
    // there, so +z leads out of it; side 1 gets the opposite sense.
    const glm::vec3 n = glm::vec3(-std::sin(aMid), 0.0f, -std::cos(aMid)) * -s;  // points out of the wedge
    const glm::vec3 nTop = n * 0.8f + up * 0.6f;
    const auto p0 = b.Add(At(rIn, angleAt(rIn, i), top), nTop);
    const auto p1 = b.Add(At(rBevel, angleAt(rBevel, i), top), nTop);
    const auto p2 = b.Add(At(rOut, angleAt(rOut, i), top - bevel), n);
    const auto p3 = b.Add(At(rOut, angleAt(rOut, i), bottom), n, shade);
    const auto p4 = b.Add(At(rIn, angleAt(rIn, i), bottom), n, deep);
    // A fan from p0 works because the pentagon is convex. Both sides use the same vertex order,
    // which is right for side 1 only; FixWinding turns side 0 round by its normals, so n must keep
    // pointing outwards.
    b.Triangle(p0, p1, p2);
    b.Triangle(p0, p2, p3);
    b.Triangle(p0, p3, p4);
  }
  b.FixWinding();
  return b.Build("ring_segment_" + std::to_string(parts));
}

std::unique_ptr<Mesh> BuildPoleMesh() {
  const int sides = 24;
  const float r = TowerSize::kPoleRadius;
  MeshBuilder b;
  for (int i = 0; i < sides; ++i) {
    // The last step ends at a full turn, which closes the cylinder without wrapping indices.
    const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
    const auto p = b.Add(At(r, a0, 0.0f), Dir(a0));
    const auto q = b.Add(At(r, a1, 0.0f), Dir(a1));
    // The wall hangs from 0 to -1 and its normals are horizontal, so stretching the mesh in Y
    // leaves their direction alone.
    const auto s = b.Add(At(r, a0, -1.0f), Dir(a0));
    const auto t = b.Add(At(r, a1, -1.0f), Dir(a1));
    b.Quad(p, s, t, q);
  }
  const auto centre = b.Add({0, 0, 0}, {0, 1, 0});
  for (int i = 0; i < sides; ++i) {
    const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
    // The two Add calls may run in either order, but each result goes to its own argument, so the
    // winding does not depend on it.
    b.Triangle(centre, b.Add(At(r, a0, 0.0f), {0, 1, 0}), b.Add(At(r, a1, 0.0f), {0, 1, 0}));
  }
  b.FixWinding();
  return b.Build("pole");
}

std::unique_ptr<Mesh> BuildPlatformMesh() {
  using namespace TowerSize;
  const int sides = 40;
  const float R = kPlatformRadius, bevel = 0.18f, h = kPlatformHeight;
  // Target rings on the top: radius bands with alternating tones.
  const float bands[] = {0.0f, 1.9f, 3.1f, 4.3f, 5.5f, R - bevel};
  // Even bands are white and odd ones grey, so bands 0, 2 and 4 are the bright ones.
  const glm::vec4 tones[] = {glm::vec4(1.0f), glm::vec4(0.8f, 0.8f, 0.82f, 1.0f)};
  const glm::vec3 up(0, 1, 0);
  MeshBuilder b;
  // Five bands need the six radii above; band + 1 reads the outer one. The whole mesh comes to 800
  // + 440 = 1240 vertices, well within 16-bit indices.
  for (int band = 0; band < 5; ++band) {
    const glm::vec4 c = tones[band % 2];
    for (int i = 0; i < sides; ++i) {
      const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
      const auto p = b.Add(At(bands[band], a0, 0.0f), up, c);
      const auto q = b.Add(At(bands[band], a1, 0.0f), up, c);
      const auto s = b.Add(At(bands[band + 1], a0, 0.0f), up, c);
      const auto t = b.Add(At(bands[band + 1], a1, 0.0f), up, c);
      if (band == 0) {
        // At radius 0 the points p and q coincide, so a quad would add a triangle without area.
        b.Triangle(p, s, t);
      } else {
        b.Quad(p, s, t, q);
      }
    }
  }
  for (int i = 0; i < sides; ++i) {
    const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
    // Chamfer, wall, underside.
    const auto p = b.Add(At(R - bevel, a0, 0.0f), up * 0.9f + Dir(a0) * 0.45f);
    const auto q = b.Add(At(R - bevel, a1, 0.0f), up * 0.9f + Dir(a1) * 0.45f);
    const auto s = b.Add(At(R, a0, -bevel), up * 0.45f + Dir(a0) * 0.9f);
    const auto t = b.Add(At(R, a1, -bevel), up * 0.45f + Dir(a1) * 0.9f);
    b.Quad(p, s, t, q);
    // Same positions as s and t, but with level normals, so the wall starts with a crease below
    // the chamfer.
    const auto w0 = b.Add(At(R, a0, -bevel), Dir(a0));
    const auto w1 = b.Add(At(R, a1, -bevel), Dir(a1));
    const auto w2 = b.Add(At(R, a0, -h), Dir(a0), glm::vec4(0.7f, 0.7f, 0.74f, 1.0f));
    const auto w3 = b.Add(At(R, a1, -h), Dir(a1), glm::vec4(0.7f, 0.7f, 0.74f, 1.0f));
    b.Quad(w0, w2, w3, w1);
    const auto c = b.Add({0, -h, 0}, {0, -1, 0});
    // The rim points go in falling angle order, which makes the triangle face down.
    b.Triangle(c, b.Add(At(R, a1, -h), {0, -1, 0}), b.Add(At(R, a0, -h), {0, -1, 0}));
  }
  b.FixWinding();
  return b.Build("platform");
}

std::unique_ptr<Mesh> BuildRingGhostMesh() {
  using namespace TowerSize;
  const int sides = 48;
  // The band runs from 5.848 to 6.8 and is 0.12 thick; it has no inner wall, as its inner edge has
  // nearly faded out.
  const float rOut = kRingOuterRadius, rIn = kRingOuterRadius * 0.86f, h = 0.06f;
  const glm::vec4 outer(1.0f), inner(1.0f, 1.0f, 1.0f, 0.15f);
  MeshBuilder b;
  for (int i = 0; i < sides; ++i) {
    const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
    for (float y : {h, -h}) {
      const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
      const auto p = b.Add(At(rIn, a0, y), n, inner);
      const auto q = b.Add(At(rIn, a1, y), n, inner);
      const auto s = b.Add(At(rOut, a0, y), n, outer);
      const auto t = b.Add(At(rOut, a1, y), n, outer);
      // This order faces up. For y = -h the normal points down, and FixWinding flips those
      // triangles to match.
      b.Quad(p, s, t, q);
    }
    const auto w0 = b.Add(At(rOut, a0, h), Dir(a0), outer);
    const auto w1 = b.Add(At(rOut, a1, h), Dir(a1), outer);
    const auto w2 = b.Add(At(rOut, a0, -h), Dir(a0), outer);
    const auto w3 = b.Add(At(rOut, a1, -h), Dir(a1), outer);
    b.Quad(w0, w2, w3, w1);
  }
  b.FixWinding();
  return b.Build("ring_ghost");
}

}  // namespace Quillmoor
