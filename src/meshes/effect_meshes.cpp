// Item and effect meshes. The splash mark's rim comes from a few summed sines with random
// phases, which looks like a splash rather than noise.
#include "meshes/effect_meshes.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "meshes/mesh_builder.h"

namespace Quillmoor {
namespace {

// Builds the coin, splash, confetti, shadow and particle meshes through a MeshBuilder. The
// generator here gives the splash its irregular shape; its state advances with each draw, so the
// order of draws is part of what a seed means. The other shapes are fixed. The particle quad is
// the one mesh listed in its final winding, without a FixWinding pass.
struct Lcg {
  std::uint32_t s;
  // The multiplication wraps at 32 bits by design. The top 24 bits fit a float exactly, so the
  // result is at least 0 and below 1: a state of 0x80000000 gives 0.5.
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
  }
};

}  // namespace

std::unique_ptr<Mesh> BuildCoinMesh() {
  const int sides = 18;
  const float R = 0.42f, rFace = 0.3f, halfT = 0.06f;
  const glm::vec4 face(0.86f, 0.86f, 0.86f, 1.0f), edge(1.0f);
  MeshBuilder b;
  // Both sides go through the same angles, so the back's triangles come out reversed until
  // FixWinding turns them by their normals.
  for (float z : {1.0f, -1.0f}) {
    const glm::vec3 n(0, 0, z);
    const auto c = b.Add({0, 0, (halfT - 0.015f) * z}, n, face);
    for (int i = 0; i < sides; ++i) {
      const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
      const glm::vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
      // Sunken face, then the raised rim whose outer half rolls over to the edge.
      b.Triangle(c, b.Add(d0 * rFace + glm::vec3(0, 0, (halfT - 0.015f) * z), n, face),
                 b.Add(d1 * rFace + glm::vec3(0, 0, (halfT - 0.015f) * z), n, face));
      // The normals lean towards the axis at the rim's inner edge and away from it at the outer,
      // so flat geometry catches light like a rounded lip.
      const auto p = b.Add(d0 * rFace + glm::vec3(0, 0, halfT * z), n - d0 * 0.6f, edge);
      const auto q = b.Add(d1 * rFace + glm::vec3(0, 0, halfT * z), n - d1 * 0.6f, edge);
      const auto s = b.Add(d0 * R + glm::vec3(0, 0, halfT * z), n + d0 * 0.5f, edge);
      const auto t = b.Add(d1 * R + glm::vec3(0, 0, halfT * z), n + d1 * 0.5f, edge);
      b.Quad(p, s, t, q);
    }
  }
  for (int i = 0; i < sides; ++i) {
    const float a0 = glm::two_pi<float>() * i / sides, a1 = glm::two_pi<float>() * (i + 1) / sides;
    const glm::vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    const float r = R;
    // The outer wall has its own vertices, because its normals lean mostly outwards while the
    // rim's lean mostly along z.
    const auto p = b.Add(d0 * r + glm::vec3(0, 0, halfT), d0 + glm::vec3(0, 0, 0.5f), edge);
    const auto q = b.Add(d1 * r + glm::vec3(0, 0, halfT), d1 + glm::vec3(0, 0, 0.5f), edge);
    const auto s = b.Add(d0 * r + glm::vec3(0, 0, -halfT), d0 - glm::vec3(0, 0, 0.5f), edge);
    const auto t = b.Add(d1 * r + glm::vec3(0, 0, -halfT), d1 - glm::vec3(0, 0, 0.5f), edge);
    b.Quad(p, s, t, q);
  }
  b.FixWinding();
  return b.Build("coin");
}

std::unique_ptr<Mesh> BuildSplashMarkMesh(std::uint32_t seed) {
  // Unsigned arithmetic wraps, so any seed is valid, zero included.
  Lcg rng{seed * 2654435761u + 12345u};
  const glm::vec3 up(0, 1, 0);
  MeshBuilder b;
  auto blot = [&](glm::vec2 centre, float radius, int points, float ragged) {
    float phase[3], amp[3];
    for (int i = 0; i < 3; ++i) {
      phase[i] = rng.Next() * glm::two_pi<float>();
      // Higher waves are weaker: with ragged 0.16 the limits are 0.24, 0.12 and 0.08. Together
      // they stay below 0.44 of the radius, so the rim can't cross the centre.
      amp[i] = ragged * (0.5f + rng.Next()) / static_cast<float>(i + 1);
    }
    const auto c = b.Add({centre.x, 0, centre.y}, up, glm::vec4(1.0f), glm::vec2(0.5f));
    std::uint16_t first = 0, prev = 0;
    for (int i = 0; i <= points; ++i) {
      const float a = glm::two_pi<float>() * static_cast<float>(i % points) / static_cast<float>(points);
      float r = radius;
      // The wave counts 3, 5 and 7 are whole numbers, so the outline meets itself after a full
      // turn.
      for (int h = 0; h < 3; ++h) r += radius * amp[h] * std::sin(a * static_cast<float>(3 + 2 * h) + phase[h]);
      // Spikes on some points make the splash look thrown rather than poured.
      if (i % points % 3 == 1) r *= 1.0f + 0.35f * rng.Next();
      const glm::vec3 p(centre.x + r * std::cos(a), 0, centre.y - r * std::sin(a));
      // The last step reuses the first rim vertex and closes the fan without a seam.
      const auto v = (i == points) ? first : b.Add(p, up, glm::vec4(1.0f, 1.0f, 1.0f, 0.9f), glm::vec2(1.0f));
      if (i == 0) first = v;
      else b.Triangle(c, prev, v);
      prev = v;
    }
  };
  blot({0.0f, 0.0f}, 0.37f, 28, 0.16f);
  const int drops = 5;
  for (int i = 0; i < drops; ++i) {
    // Each droplet keeps to its own 72 degree sector and strays at most 0.7 of it, so two never
    // share a direction.
    const float a = glm::two_pi<float>() * (static_cast<float>(i) + rng.Next() * 0.7f) / drops;
    const float d = 0.5f + 0.22f * rng.Next();
    blot({d * std::cos(a), d * std::sin(a)}, 0.045f + 0.05f * rng.Next(), 8, 0.1f);
  }
  b.FixWinding();
  return b.Build("splash_mark");
}

std::unique_ptr<Mesh> BuildConfettiMesh() {
  const float w = 0.11f, h = 0.06f, fold = 0.025f;
  const glm::vec3 n(0, 0, 1);
  MeshBuilder b;
  const auto a = b.Add({-w, -h, 0}, n + glm::vec3(-0.3f, 0, 0));
  // The middle edge is raised by fold and shared by both halves, while the outer normals lean
  // sideways, so the light changes across the card.
  const auto c = b.Add({0, -h, fold}, n);
  const auto d = b.Add({0, h, fold}, n);
  const auto e = b.Add({-w, h, 0}, n + glm::vec3(-0.3f, 0, 0));
  const auto f = b.Add({w, -h, 0}, n + glm::vec3(0.3f, 0, 0));
  const auto g = b.Add({w, h, 0}, n + glm::vec3(0.3f, 0, 0));
  b.Quad(a, c, d, e);
  b.Quad(c, f, g, d);
  b.FixWinding();
  return b.Build("confetti");
}

std::unique_ptr<Mesh> BuildBlobShadowMesh() {
  const int sides = 20;
  const float radii[] = {0.0f, 0.22f, 0.38f, 0.5f};
  const float alpha[] = {1.0f, 0.8f, 0.35f, 0.0f};
  const glm::vec3 up(0, 1, 0);
  MeshBuilder b;
  std::uint16_t rings[4][20];
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < sides; ++i) {
      const float a = glm::two_pi<float>() * i / sides;
      // The innermost ring has radius 0, so its 20 entries all name one centre vertex, added at i
      // = 0; the mesh has 61 vertices instead of 80.
      rings[r][i] = r == 0 && i > 0 ? rings[0][0]
                                    : b.Add({radii[r] * std::cos(a), 0, -radii[r] * std::sin(a)}, up,
                                            glm::vec4(1, 1, 1, alpha[r]));
    }
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < sides; ++i) {
      // Wraps the last side to the first: 19 is followed by 0.
      const int j = (i + 1) % sides;
      if (r == 0) {
        // A quad at the centre would have two equal corners, so the inner ring is a plain fan.
        b.Triangle(rings[0][0], rings[1][i], rings[1][j]);
      } else {
        b.Quad(rings[r][i], rings[r + 1][i], rings[r + 1][j], rings[r][j]);
      }
    }
  b.FixWinding();
  return b.Build("blob_shadow");
}

std::unique_ptr<Mesh> BuildParticleQuadMesh() {
  const glm::vec3 n(0, 0, 1);
  MeshBuilder b;
  // Counter-clockwise from the lower left, seen from +Z.
  const auto a = b.Add({-0.5f, -0.5f, 0}, n, glm::vec4(1.0f), {0, 0});
  const auto c = b.Add({0.5f, -0.5f, 0}, n, glm::vec4(1.0f), {1, 0});
  const auto d = b.Add({0.5f, 0.5f, 0}, n, glm::vec4(1.0f), {1, 1});
  const auto e = b.Add({-0.5f, 0.5f, 0}, n, glm::vec4(1.0f), {0, 1});
  b.Quad(a, c, d, e);
  return b.Build("particle_quad");
}

}  // namespace Quillmoor
