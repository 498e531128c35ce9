// Procedural mesh helper.
#include "meshes/mesh_builder.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace Quillmoor {

// Collects vertices and triangle indices and hands them over as a Mesh. Add returns the index that
// Triangle and Quad take; FixWinding belongs after the last triangle and before Build, which moves
// the data out. Colours are clamped and rounded to bytes: 0.5 becomes 128.
glm::u8vec4 ToColorBytes(const glm::vec4& c) {
  const glm::vec4 k = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
  return glm::u8vec4(k);
}

std::uint16_t MeshBuilder::Add(const glm::vec3& p, const glm::vec3& n, const glm::vec4& color, const glm::vec2& uv) {
  // Keeps each index within 16 bits.
  assert(vertices_.size() < 65535);
  const float len = glm::length(n);
  // A zero normal becomes straight up, avoiding a division by zero.
  vertices_.push_back(Vertex{p, len > 0.0f ? n / len : glm::vec3(0, 1, 0), ToColorBytes(color), uv});
  return static_cast<std::uint16_t>(vertices_.size() - 1);
}

void MeshBuilder::Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  indices_.insert(indices_.end(), {a, b, c});
}

void MeshBuilder::Quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::FlatTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec4& color) {
  // The normal follows the corner order, so FixWinding never flips such a triangle.
  const glm::vec3 n = glm::cross(b - a, c - a);
  Triangle(Add(a, n, color), Add(b, n, color), Add(c, n, color));
}

void MeshBuilder::FixWinding() {
  for (std::size_t i = 0; i + 2 < indices_.size(); i += 3) {
    const Vertex& a = vertices_[indices_[i]];
    const Vertex& b = vertices_[indices_[i + 1]];
    const Vertex& c = vertices_[indices_[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // Swaps two corners when the face points against its vertices' summed normals.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) std::swap(indices_[i + 1], indices_[i + 2]);
  }
}

std::unique_ptr<Mesh> MeshBuilder::Build(std::string name) {
  return std::make_unique<Mesh>(std::move(name), std::move(vertices_), std::move(indices_));
}

}  // namespace Quillmoor
