// Culling, sorting and batching of one camera's items.
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cassert>

#include "engine/render/material.h"

namespace Quillmoor {

// Turns one camera's items into batches over a single instance array. Begin stores the view and
// empties the builder, AddMesh and AddGroup cull against that view and stage instances with a
// pending record, and Finish sorts the records and copies their instances out in that order. Begin
// has to come before the adds, since both culling and depths read its view.
void DrawList::Clear() {
  instances.clear();
  opaque.clear();
  transparent.clear();
  visible.clear();
  culled = 0;
}

void DrawListBuilder::Begin(const CameraView& view) {
  view_ = view;
  staged_.clear();
  opaque_.clear();
  transparent_.clear();
  visible_.clear();
  culled_ = 0;
}

void DrawListBuilder::Push(std::vector<Pending>& list, const Mesh* mesh, const Material* material, const Bounds& b,
                           std::uint32_t first, std::uint32_t count) {
  // Depth is measured along the view direction to the box centre, so it is negative for a centre
  // behind the camera.
  const float depth = glm::dot(b.center() - view_.position, view_.forward);
  list.push_back(Pending{mesh, material, depth, first, count, static_cast<std::uint32_t>(list.size())});
}

bool DrawListBuilder::AddMesh(const Mesh* mesh, const Material* material, const glm::mat4& world,
                              const Bounds& worldBounds, const glm::vec4& tint, DrawItemId id) {
  assert(mesh && material);
  if (!view_.frustum.Intersects(worldBounds)) {
    ++culled_;
    return false;
  }
  const auto first = static_cast<std::uint32_t>(staged_.size());
  staged_.push_back(MakeInstance(world, tint));
  // A tint alpha below 1 sends even an opaque material's item to the transparent list, where it is
  // sorted by depth.
  const bool blended = material->transparent() || tint.a < 1.0f;
  Push(blended ? transparent_ : opaque_, mesh, material, worldBounds, first, 1);
  visible_.push_back(id);
  return true;
}

bool DrawListBuilder::AddGroup(const Mesh* mesh, const Material* material, std::span<const InstanceData> instances,
                               const Bounds& worldBounds, DrawItemId id) {
  assert(mesh && material);
  // Returns before the frustum test, so an empty group does not add to the culled count.
  if (instances.empty()) return false;
  if (!view_.frustum.Intersects(worldBounds)) {
    ++culled_;
    return false;
  }
  const auto first = static_cast<std::uint32_t>(staged_.size());
  staged_.insert(staged_.end(), instances.begin(), instances.end());
  Push(material->transparent() ? transparent_ : opaque_, mesh, material, worldBounds, first,
       static_cast<std::uint32_t>(instances.size()));
  visible_.push_back(id);
  return true;
}

namespace {
// Emits the pending items in order, merging neighbours that share mesh and material.
template <typename Item>
void Emit(const std::vector<InstanceData>& staged, const std::vector<Item>& items, DrawList& out,
          std::vector<DrawBatch>& batches) {
  for (const auto& p : items) {
    // A batch is one unbroken range of out.instances: three neighbours with counts 1, 1 and 3, the
    // first at instance 0, become one batch with firstInstance 0 and instanceCount 5.
    if (!batches.empty() && batches.back().mesh == p.mesh && batches.back().material == p.material &&
        batches.back().firstInstance + batches.back().instanceCount == out.instances.size()) {
      batches.back().instanceCount += p.count;
    } else {
      batches.push_back(DrawBatch{p.mesh, p.material, static_cast<std::uint32_t>(out.instances.size()), p.count});
    }
    out.instances.insert(out.instances.end(), staged.begin() + p.first, staged.begin() + p.first + p.count);
  }
}
}  // namespace

void DrawListBuilder::Finish(DrawList& out) {
  out.Clear();
  // Opaque: fewest state changes (shader, material, mesh), and near to far inside a
  // batch so the depth test rejects hidden pixels early.
  std::sort(opaque_.begin(), opaque_.end(), [](const Pending& a, const Pending& b) {
    if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.depth != b.depth) return a.depth < b.depth;
    // std::sort is not stable, so the insertion order settles equal depths and keeps the result
    // repeatable.
    return a.order < b.order;
  });
  // Transparent: far to near; ties keep the order they were added in.
  std::sort(transparent_.begin(), transparent_.end(), [](const Pending& a, const Pending& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.order < b.order;
  });
  // Both calls append to out.instances: with 5 opaque instances, the first transparent batch
  // starts at 5.
  Emit(staged_, opaque_, out, out.opaque);
  Emit(staged_, transparent_, out, out.transparent);
  out.visible.assign(visible_.begin(), visible_.end());
  out.culled = culled_;
}

}  // namespace Quillmoor
