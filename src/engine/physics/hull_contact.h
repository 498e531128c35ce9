// Internal to the physics module: Bullet's contact search for pairs of convex hulls, replaced by
// one warm-started closest-point search per step (Bullet's own runs two from scratch), with the
// penetration search only when the hulls' cores overlap. Relies on Bullet's GJK/EPA solver.
#pragma once

#include <btBulletCollisionCommon.h>

namespace Quillmoor {

// Makes `dispatcher` use the search below for every hull-hull pair it meets from now on.
void UseHullContactSearch(btCollisionDispatcher& dispatcher);

}  // namespace Quillmoor
