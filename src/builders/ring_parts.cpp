// Turned copies of the ring-segment mesh and their hull points.
#include "builders/ring_parts.h"

#include <array>
#include <cassert>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/transform.h"
#include "meshes/content_meshes.h"
#include "meshes/tower_meshes.h"

namespace Quillmoor {
namespace {

// Supplies the mesh and the physics hull of a single ring segment, each cached by ring kind for
// the life of the program. Meshes are copies of one base segment turned about Y, while hulls are
// computed straight from the ring's radii and angles, so the two must agree on where segment 0
// lies and which way the index runs. The first request for a kind fills its whole list, which then
// stays unchanged, so returned references remain valid. The caches take no lock, so calls must not
// overlap.
std::vector<std::shared_ptr<Mesh>> BuildTurnedParts(int parts) {
  const Mesh& base = *ContentMeshes::Get().RingSegment(parts);
  std::vector<std::shared_ptr<Mesh>> out;
  for (int i = 0; i < parts; ++i) {
    // With 8 parts, segment 3 is turned by 360 * 3 / 8 = 135 degrees.
    const glm::quat turn = Transform::EulerToQuat({0.0f, 360.0f * static_cast<float>(i) / static_cast<float>(parts), 0.0f});
    std::vector<Vertex> vertices(base.vertices().begin(), base.vertices().end());
    for (Vertex& v : vertices) {
      v.position = turn * v.position;
      // A pure rotation keeps normals at unit length, so they need no rescaling; left unturned,
      // each segment would be lit as if it were segment 0.
      v.normal = turn * v.normal;
    }
    std::vector<std::uint16_t> indices(base.indices().begin(), base.indices().end());
    out.push_back(std::make_shared<Mesh>(base.name() + "_" + std::to_string(i), std::move(vertices), std::move(indices)));
  }
  return out;
}

}  // namespace

const std::shared_ptr<Mesh>& RingPartMesh(int parts, int index) {
  static std::array<std::vector<std::shared_ptr<Mesh>>, 5> cache;
  const int kind = RingMeshIndex(parts);
  // A negative kind means an unsupported part count. The check is gone in builds with NDEBUG, so
  // callers must pass valid numbers.
  assert(kind >= 0 && index >= 0 && index < parts);
  auto& list = cache[static_cast<std::size_t>(kind)];
  if (list.empty()) list = BuildTurnedParts(parts);
  return list[static_cast<std::size_t>(index)];
}

namespace {

std::vector<glm::vec3> BuildPartHull(int parts, int index) {
  using namespace TowerSize;
  const float span = glm::two_pi<float>() / static_cast<float>(parts);
  const float a0 = span * static_cast<float>(index), a1 = a0 + span;
  const float top = kRingHeight * 0.5f, bottom = -top;
  std::vector<glm::vec3> points;
  // Turning (r, y, 0) by a about +Y gives z = -r sin a; the minus keeps the hull on the same side
  // as the turned mesh.
  auto at = [](float r, float a, float y) { return glm::vec3(r * std::cos(a), y, -r * std::sin(a)); };
  // Inset by the cut so neighbours thrown together do not start in contact.
  const float inIn = std::asin(kSegmentGap * 0.5f / kRingInnerRadius);
  // The same half gap takes a smaller angle at the larger radius, so the cut stays equally wide
  // from the inner to the outer edge.
  const float inOut = std::asin(kSegmentGap * 0.5f / kRingOuterRadius);
  for (float y : {top, bottom}) {
    points.push_back(at(kRingInnerRadius, a0 + inIn, y));
    points.push_back(at(kRingInnerRadius, a1 - inIn, y));
    points.push_back(at(kRingOuterRadius, a0 + inOut, y));
    points.push_back(at(kRingOuterRadius, a1 - inOut, y));
  }
  return points;
}

}  // namespace

const std::vector<glm::vec3>& RingPartHull(int parts, int index) {
  static std::array<std::vector<std::vector<glm::vec3>>, 5> cache;
  const int kind = RingMeshIndex(parts);
  assert(kind >= 0 && index >= 0 && index < parts);
  auto& list = cache[static_cast<std::size_t>(kind)];
  if (list.empty()) {
    for (int i = 0; i < parts; ++i) list.push_back(BuildPartHull(parts, i));
  }
  return list[static_cast<std::size_t>(index)];
}

}  // namespace Quillmoor
