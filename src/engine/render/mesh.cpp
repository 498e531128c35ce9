// Mesh data and its local box.
#include "engine/render/mesh.h"

#include <cassert>

namespace Quillmoor {

// Takes over vertex and index arrays, checks them in debug builds, fits a box around the positions
// and raises a revision number with each replacement.
Mesh::Mesh(std::string name, std::vector<Vertex> vertices, std::vector<std::uint16_t> indices)
    : name_(std::move(name)) {
  SetData(std::move(vertices), std::move(indices));
}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<std::uint16_t> indices) {
  assert(indices.size() % 3 == 0);
  // A 16-bit index reaches 0 to 65535, hence at most 65536 vertices.
  assert(vertices.size() <= 65536);
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
#ifndef NDEBUG
  for (auto i : indices_) assert(i < vertices_.size());
#endif
  if (vertices_.empty()) {
    bounds_ = Bounds{};
  } else {
    bounds_ = Bounds{vertices_[0].position, vertices_[0].position};
    for (const Vertex& v : vertices_) bounds_.Encapsulate(v.position);
  }
  ++revision_;
}

}  // namespace Quillmoor
