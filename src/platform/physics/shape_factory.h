#pragma once
// Internal: Bullet shapes from collider definitions.

#include <memory>

#include <btBulletCollisionCommon.h>

#include "platform/physics/physics_defs.h"

namespace ef::phys {

// Null on invalid input (non-positive sizes, empty or malformed mesh).
// Mesh shapes keep their triangle data in `mesh_storage`.
std::unique_ptr<btCollisionShape> build_shape(const ColliderDef& def,
                                              std::unique_ptr<btTriangleMesh>& mesh_storage);

// Smallest half extent, for continuous collision tuning.
float smallest_half_extent(const ColliderDef& def);

}  // namespace ef::phys
