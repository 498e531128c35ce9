// Small helper for writing procedural meshes: vertices with normal and colour, triangles
// and quads wound counter-clockwise as seen from their front.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh.h"

namespace Quillmoor {

class MeshBuilder {
 public:
  std::uint16_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec4& color = glm::vec4(1.0f),
                    const glm::vec2& uv = glm::vec2(0.0f));
  void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c);
  // a-b-c-d counter-clockwise.
  void Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d);
  // A flat-shaded triangle with its own three vertices (normal from the winding).
  void FlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color);
  // Flips every triangle whose face normal points against its vertices' mean normal
  // (keeps builders honest about winding).
  void FixWinding();

  std::size_t vertexCount() const { return vertices_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  std::unique_ptr<Mesh> Build(std::string name);

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint16_t> indices_;
};

glm::u8vec4 ToColorBytes(const glm::vec4& c);

}  // namespace Quillmoor
