// Draw lists: what one camera draws this frame, culled, batched and sorted.
// Opaque items are grouped by material and mesh into instanced batches; transparent items
// are sorted back to front, and neighbours sharing mesh and material are merged.
// Capacity is kept between frames, so a warm frame allocates nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/bounds.h"
#include "engine/render/render_types.h"

namespace Quillmoor {

class Mesh;
class Material;

// Identifies what made an item (a renderer), so callers can compare visible sets.
using DrawItemId = std::uintptr_t;

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  std::uint32_t firstInstance = 0;  // into DrawList::instances
  std::uint32_t instanceCount = 0;
};

struct DrawList {
  std::vector<InstanceData> instances;
  std::vector<DrawBatch> opaque;
  std::vector<DrawBatch> transparent;  // back to front
  std::vector<DrawItemId> visible;     // ids that passed culling, in the order they were added
  std::uint32_t culled = 0;            // items dropped by culling

  void Clear();
};

class DrawListBuilder {
 public:
  // Starts a list for one camera; drops what the previous Begin collected.
  void Begin(const CameraView& view);
  // One mesh instance. Returns false when culled (the box is outside the view).
  bool AddMesh(const Mesh* mesh, const Material* material, const glm::mat4& world, const Bounds& worldBounds,
               const glm::vec4& tint, DrawItemId id);
  // Prepared instances that are drawn and sorted together (a particle system).
  // Empty groups are ignored; returns false when culled or empty.
  bool AddGroup(const Mesh* mesh, const Material* material, std::span<const InstanceData> instances,
                const Bounds& worldBounds, DrawItemId id);
  // Sorts, batches and writes the result into `out` (cleared first).
  void Finish(DrawList& out);

 private:
  struct Pending {
    const Mesh* mesh;
    const Material* material;
    float depth;
    std::uint32_t first;  // into staged_
    std::uint32_t count;
    std::uint32_t order;
  };
  void Push(std::vector<Pending>& list, const Mesh* mesh, const Material* material, const Bounds& b,
            std::uint32_t first, std::uint32_t count);

  CameraView view_;
  std::vector<InstanceData> staged_;
  std::vector<Pending> opaque_;
  std::vector<Pending> transparent_;
  std::vector<DrawItemId> visible_;
  std::uint32_t culled_ = 0;
};

}  // namespace Quillmoor
