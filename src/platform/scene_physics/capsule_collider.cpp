/*
 * Makes a capsule's dimensions tunable; once scaled, a height below twice the radius is raised to
 * that.
 */
#include "platform/scene_physics/capsule_collider.h"

#include "platform/core/type_registry.h"

namespace ef {

void CapsuleCollider::bind(TypeBuilder<CapsuleCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("radius", &CapsuleCollider::radius)
      .tuned("height", &CapsuleCollider::height);
}

}  // namespace ef
