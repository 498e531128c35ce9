// Mesh: triangle data kept on the CPU (positions, normals, colours, uvs) and its local box.
// GL-free; a backend uploads it once and again only when the revision changes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/bounds.h"
#include "engine/render/gpu_resource.h"

namespace Quillmoor {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::u8vec4 color{255, 255, 255, 255};  // multiplied with the material colour
  glm::vec2 uv{0.0f};
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint16_t> indices);

  // Replaces the data; recomputes the box and marks the mesh for upload. Indices come in
  // threes and must point inside `vertices`.
  void SetData(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::span<const Vertex> vertices() const { return vertices_; }
  std::span<const std::uint16_t> indices() const { return indices_; }
  std::size_t triangleCount() const { return indices_.size() / 3; }
  // Box around all vertices in the mesh's own space.
  const Bounds& bounds() const { return bounds_; }
  std::uint64_t revision() const { return revision_; }

  // Backend data; see GpuSlot.
  const GpuSlot& gpu() const { return gpu_; }

 private:
  std::string name_;
  std::vector<Vertex> vertices_;
  std::vector<std::uint16_t> indices_;
  Bounds bounds_;
  std::uint64_t revision_ = 1;
  GpuSlot gpu_;
};

}  // namespace Quillmoor
