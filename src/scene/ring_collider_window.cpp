// RingColliderWindow: advance past smashed rings, switch bodies on for the next few.
#include "scene/ring_collider_window.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/stack_controller.h"
#include "gameplay/stack_part_controller.h"
#include "scene/pool_manager.h"

namespace Quillmoor {
namespace {
// In each late update, walks the pool's ring list from a remembered index, passes rings that no
// longer stand and enables the bodies of the next few that do. The index only moves forward, so a
// ring once passed must not stand again.
bool Standing(const StackController& ring) { return ring.gameObject().activeSelf() && !ring.IsShattered(); }
}  // namespace

void RingColliderWindow::LateUpdate() {
  const PoolManager* pool = PoolManager::Instance();
  if (!pool) return;
  const auto& rings = pool->ListStackController();
  while (first_ < rings.size() && !Standing(*rings[first_])) ++first_;
  int left = ringsBelow;
  for (std::size_t i = first_; i < rings.size() && left > 0; ++i) {
    // A fallen ring between standing ones is skipped without using up the count.
    if (!Standing(*rings[i])) continue;
    --left;
    for (StackPartController* part : rings[i]->stackPartControllers) {
      if (part->rigidbody3D && !part->rigidbody3D->enabled()) part->rigidbody3D->SetEnabled(true);
    }
  }
}

}  // namespace Quillmoor
