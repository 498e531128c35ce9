// Internal to the physics module: grows a new Bullet world's working arrays (pair cache and its
// hash table, solver pools, island lists, union-find, object lists) to sizes play reaches, by
// stepping a crowd of touching spheres once and taking them out again. Bullet offers no way to
// reserve most of them, and each array keeps its capacity, so play then steps without heap work.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace Quillmoor {

// `bodies` spheres in a row, each touching its neighbours up to three places on: about three
// pairs and contacts per body. The world must be empty of these; it is left as it was found.
void WarmUpBulletWorld(btDiscreteDynamicsWorld& world, int bodies);

}  // namespace Quillmoor
