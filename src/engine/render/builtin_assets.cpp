// Built-in quad and default materials.
#include "engine/render/builtin_assets.h"

namespace Quillmoor {

// Hands out one shared quad mesh and two shared materials, each built by a lambda that initialises
// a function-local static. The first call builds the object, and C++ runs that initialisation once
// even if threads race for it; later calls return a reference to the same pointer. The materials
// are not const, so a change made through one holder is seen by all the others.
const std::shared_ptr<Mesh>& BuiltinQuadMesh() {
  static const std::shared_ptr<Mesh> quad = [] {
    const glm::vec3 n(0, 0, 1);
    std::vector<Vertex> v = {{{-0.5f, -0.5f, 0}, n, {255, 255, 255, 255}, {0, 0}},
                             {{0.5f, -0.5f, 0}, n, {255, 255, 255, 255}, {1, 0}},
                             {{0.5f, 0.5f, 0}, n, {255, 255, 255, 255}, {1, 1}},
                             {{-0.5f, 0.5f, 0}, n, {255, 255, 255, 255}, {0, 1}}};
    // Triangles 0-1-2 and 0-2-3 share the diagonal and both run counter-clockwise seen from +Z, in
    // agreement with the normal.
    return std::make_shared<Mesh>("builtin_quad", std::move(v), std::vector<std::uint16_t>{0, 1, 2, 0, 2, 3});
  }();
  return quad;
}

const std::shared_ptr<Material>& BuiltinSpriteMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>(ShaderKind::Unlit);
    mat->SetTransparent(true);
    mat->SetDoubleSided(true);
    mat->SetName("builtin_sprite");
    return mat;
  }();
  return m;
}

const std::shared_ptr<Material>& BuiltinParticleMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>(ShaderKind::Particle);
    mat->SetTransparent(true);
    mat->SetDoubleSided(true);
    mat->SetName("builtin_particle");
    return mat;
  }();
  return m;
}

}  // namespace Quillmoor
