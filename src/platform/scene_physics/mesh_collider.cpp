/*
 * Publishes the collider's tunable fields by name; center and is_trigger are inherited from
 * Collider.
 */
#include "platform/scene_physics/mesh_collider.h"

#include "platform/core/type_registry.h"

namespace ef {

void MeshCollider::bind(TypeBuilder<MeshCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("mesh", &MeshCollider::mesh);
}

}  // namespace ef
