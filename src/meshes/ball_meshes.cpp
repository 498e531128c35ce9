// Ball looks: UV spheres for the smooth/striped/glossy/ringed looks, icospheres for the
// faceted and dotted ones (dots are whole triangles, so their edges stay crisp).
#include "meshes/ball_meshes.h"

#include <array>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/render/material.h"
#include "meshes/mesh_builder.h"

namespace Quillmoor {
namespace {

// Builds the mesh for a chosen ball look and sets the matching shine on a material. BuildBallMesh
// picks a builder by look; each builder gathers coloured vertices in a MeshBuilder, from latitude
// bands or from a subdivided icosahedron, then runs FixWinding before Build. On the smooth-shaded
// spheres a vertex is a unit direction scaled by kBallRadius, and that direction doubles as its
// normal. The name table is indexed by the BallLook value, so its order must follow the enum's.
constexpr std::array<std::string_view, kBallLookCount> kNames = {"smooth", "faceted", "striped",
                                                                 "dotted", "ringed",  "glossy"};

// Gives a unit vector. The minus on z makes a growing lon turn counter-clockwise seen from above:
// lat 0, lon pi/2 gives (0, 0, -1).
glm::vec3 Sphere(float lat, float lon) {  // lat from -pi/2 (bottom) to pi/2
  return {std::cos(lat) * std::cos(lon), std::sin(lat), -std::cos(lat) * std::sin(lon)};
}

// Latitude bands [lat0, lat1] with one colour each; vertices are not shared between bands
// so colour edges stay sharp.
void UvBand(MeshBuilder& b, float lat0, float lat1, int rows, int slices, const glm::vec4& c0,
            const glm::vec4& c1, float radius) {
  for (int j = 0; j < rows; ++j) {
    // Both edges use one formula, so a row's upper edge meets the next row's lower edge exactly.
    // From -0.32 to 0.32 in 3 rows, row 1 spans about -0.107 to 0.107.
    const float la = lat0 + (lat1 - lat0) * j / rows, lb = lat0 + (lat1 - lat0) * (j + 1) / rows;
    const float ta = static_cast<float>(j) / rows, tb = static_cast<float>(j + 1) / rows;
    const glm::vec4 ca = glm::mix(c0, c1, ta), cb = glm::mix(c0, c1, tb);
    for (int i = 0; i < slices; ++i) {
      const float o0 = glm::two_pi<float>() * i / slices, o1 = glm::two_pi<float>() * (i + 1) / slices;
      const glm::vec3 p0 = Sphere(la, o0), p1 = Sphere(la, o1), p2 = Sphere(lb, o0), p3 = Sphere(lb, o1);
      // Each quad adds four vertices of its own: 26 slices by 18 rows take 1872, well within
      // 16-bit indices.
      const auto a = b.Add(p0 * radius, p0, ca), c = b.Add(p1 * radius, p1, ca);
      const auto d = b.Add(p2 * radius, p2, cb), e = b.Add(p3 * radius, p3, cb);
      // At a pole one edge of the quad collapses: keep the triangle that is left.
      if (std::cos(la) > 1e-5f) b.Triangle(a, c, e);
      // At the bottom pole a and c coincide and this triangle remains; at the top d and e coincide
      // and the other one does. The margin is there because the cosine of a rounded half pi isn't
      // exactly zero.
      if (std::cos(lb) > 1e-5f) b.Triangle(a, e, d);
    }
  }
}

// Points are unit directions; faces are index triples into them, counter-clockwise seen from
// outside.
struct Icosphere {
  std::vector<glm::vec3> points;
  std::vector<glm::uvec3> faces;
};

// Starts from an icosahedron's 12 corners and 20 faces and splits each face in four per level:
// level 1 gives 80 faces, level 3 gives 1280.
Icosphere MakeIcosphere(int levels) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  Icosphere s;
  for (glm::vec3 p : {glm::vec3(-1, t, 0), glm::vec3(1, t, 0), glm::vec3(-1, -t, 0), glm::vec3(1, -t, 0),
                      glm::vec3(0, -1, t), glm::vec3(0, 1, t), glm::vec3(0, -1, -t), glm::vec3(0, 1, -t),
                      glm::vec3(t, 0, -1), glm::vec3(t, 0, 1), glm::vec3(-t, 0, -1), glm::vec3(-t, 0, 1)})
    s.points.push_back(glm::normalize(p));
  // Faceted takes its normals from this order, so a triple reversed here would face inwards
  // without FixWinding noticing.
  s.faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},   {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
             {3, 8, 9},  {4, 9, 5},  {2, 4, 11},  {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
  for (int l = 0; l < levels; ++l) {
    std::vector<glm::uvec3> next;
    for (const auto& f : s.faces) {
      auto mid = [&](unsigned a, unsigned b) {
        // Normalizing pushes the midpoint out to the sphere, which rounds the shape. Faces sharing
        // an edge each add their own copy of its midpoint, so points holds duplicates.
        s.points.push_back(glm::normalize(s.points[a] + s.points[b]));
        return static_cast<unsigned>(s.points.size() - 1);
      };
      const unsigned ab = mid(f.x, f.y), bc = mid(f.y, f.z), ca = mid(f.z, f.x);
      // Three corner triangles and the middle one, all turning the same way as their parent.
      next.push_back({f.x, ab, ca});
      next.push_back({f.y, bc, ab});
      next.push_back({f.z, ca, bc});
      next.push_back({ab, bc, ca});
    }
    s.faces = std::move(next);
  }
  return s;
}

std::unique_ptr<Mesh> Smooth(const BallStyle& s, int slices, int rows, bool sheen) {
  MeshBuilder b;
  const float half = glm::half_pi<float>();
  // A lacquered look: slightly lighter towards the top.
  const glm::vec4 lo = sheen ? s.primary * glm::vec4(0.82f, 0.82f, 0.82f, 1.0f) : s.primary;
  // One band from pole to pole, so the colour blend spans the whole ball: with sheen a red of 1.0
  // starts at 0.82 at the bottom. Without sheen both ends are equal.
  UvBand(b, -half, half, rows, slices, lo, s.primary, kBallRadius);
  b.FixWinding();
  return b.Build(sheen ? "ball_glossy" : "ball_smooth");
}

std::unique_ptr<Mesh> Striped(const BallStyle& s) {
  MeshBuilder b;
  const float half = glm::half_pi<float>();
  // Five bands, the secondary colour on the two between the poles and the equator.
  const float edges[] = {-half, -0.75f, -0.32f, 0.32f, 0.75f, half};
  // Rows per band, matched by index to the gaps between edges; the wide polar bands get more.
  const int rows[] = {4, 2, 3, 2, 4};
  for (int i = 0; i < 5; ++i) {
    const glm::vec4 c = (i == 1 || i == 3) ? s.secondary : s.primary;
    UvBand(b, edges[i], edges[i + 1], rows[i], 22, c, c, kBallRadius);
  }
  b.FixWinding();
  return b.Build("ball_striped");
}

std::unique_ptr<Mesh> Faceted(const BallStyle& s) {
  const Icosphere ico = MakeIcosphere(1);
  MeshBuilder b;
  int i = 0;
  for (const auto& f : ico.faces) {
    // Alternate facets a touch darker or mixed with the secondary, like a cut gem.
    const float k = (i++ % 3 == 0) ? 0.25f : 0.0f;
    // Every third facet takes a quarter of the secondary: a green of 0.32 mixed with 1.0 becomes
    // 0.49.
    const glm::vec4 c = glm::mix(s.primary, s.secondary, k);
    b.FlatTriangle(ico.points[f.x] * kBallRadius, ico.points[f.y] * kBallRadius, ico.points[f.z] * kBallRadius, c);
  }
  b.FixWinding();
  return b.Build("ball_faceted");
}

std::unique_ptr<Mesh> Dotted(const BallStyle& s) {
  const Icosphere ico = MakeIcosphere(3);
  const Icosphere base = MakeIcosphere(0);
  MeshBuilder b;
  for (const auto& f : ico.faces) {
    // The whole triangle is coloured by its centre direction, which keeps one colour per face.
    const glm::vec3 centre = glm::normalize(ico.points[f.x] + ico.points[f.y] + ico.points[f.z]);
    bool dot = false;
    // A dot surrounds each of the icosahedron's 12 corners; a cosine of 0.955 is a cap of about 17
    // degrees.
    for (std::size_t k = 0; k < 12; ++k) dot = dot || glm::dot(centre, base.points[k]) > 0.955f;
    const glm::vec4 c = dot ? s.secondary : s.primary;
    // The corner directions serve as normals, so the shading stays round although the colour
    // changes per triangle.
    b.Triangle(b.Add(ico.points[f.x] * kBallRadius, ico.points[f.x], c),
               b.Add(ico.points[f.y] * kBallRadius, ico.points[f.y], c),
               b.Add(ico.points[f.z] * kBallRadius, ico.points[f.z], c));
  }
  b.FixWinding();
  return b.Build("ball_dotted");
}

std::unique_ptr<Mesh> Ringed(const BallStyle& s) {
  MeshBuilder b;
  const float half = glm::half_pi<float>();
  const float body = kBallRadius;
  UvBand(b, -half, half, 14, 22, s.primary, s.primary, body);
  // A torus round the equator.
  const int major = 28, minor = 6;
  // The tube's centre lies just inside the surface, so it reaches 0.585 + 0.075 = 0.66 from the
  // axis and its inner side is buried in the ball.
  const float rMinor = 0.075f, rMajor = body - 0.015f;
  for (int i = 0; i < major; ++i) {
    for (int j = 0; j < minor; ++j) {
      auto point = [&](int a, int c, glm::vec3& n) {
        const float u = glm::two_pi<float>() * a / major, v = glm::two_pi<float>() * c / minor;
        const glm::vec3 d(std::cos(u), 0, -std::sin(u));
        // d points outwards from the axis and v turns round the tube, so n is already a unit
        // normal.
        n = d * std::cos(v) + glm::vec3(0, std::sin(v), 0);
        return d * rMajor + n * rMinor;
      };
      glm::vec3 n0, n1, n2, n3;
      const glm::vec3 p0 = point(i, j, n0), p1 = point(i + 1, j, n1), p2 = point(i, j + 1, n2),
                      p3 = point(i + 1, j + 1, n3);
      // p3 comes before p2 so that the corners go round the quad instead of crossing it.
      b.Quad(b.Add(p0, n0, s.secondary), b.Add(p1, n1, s.secondary), b.Add(p3, n3, s.secondary),
             b.Add(p2, n2, s.secondary));
    }
  }
  b.FixWinding();
  return b.Build("ball_ringed");
}

}  // namespace

// Expects one of the six enumerators; the index isn't checked.
std::string_view BallLookName(BallLook look) { return kNames[static_cast<std::size_t>(look)]; }

// The match is exact and case-sensitive; an unknown name gives nullopt.
std::optional<BallLook> BallLookFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<BallLook>(i);
  return std::nullopt;
}

std::unique_ptr<Mesh> BuildBallMesh(const BallStyle& style) {
  switch (style.look) {
    case BallLook::Smooth: return Smooth(style, 20, 14, false);
    case BallLook::Faceted: return Faceted(style);
    case BallLook::Striped: return Striped(style);
    case BallLook::Dotted: return Dotted(style);
    case BallLook::Ringed: return Ringed(style);
    case BallLook::Glossy: return Smooth(style, 26, 18, true);
  }
  // Reached only by a value outside the enumerators, which gets the smooth ball.
  return Smooth(style, 20, 14, false);
}

void ApplyBallFinish(BallLook look, Material& m) {
  m.SetShader(ShaderKind::Lit);
  float gloss = 0.45f, specular = 0.35f, rim = 0.12f;
  switch (look) {
    case BallLook::Glossy: gloss = 0.92f, specular = 1.1f, rim = 0.22f; break;
    case BallLook::Faceted: gloss = 0.7f, specular = 0.7f, rim = 0.1f; break;
    case BallLook::Smooth: gloss = 0.5f, specular = 0.4f; break;
    // Striped, dotted and ringed keep the starting values above.
    default: break;
  }
  m.SetFloat("_Glossiness", gloss);
  m.SetFloat("_Specular", specular);
  m.SetFloat("_Rim", rim);
}

}  // namespace Quillmoor
