/*
 * Registers the centre and trigger flag declared in Collider together with the sphere's own
 * radius.
 */
#include "platform/scene_physics/sphere_collider.h"

#include "platform/core/type_registry.h"

namespace ef {

void SphereCollider::bind(TypeBuilder<SphereCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("radius", &SphereCollider::radius);
}

}  // namespace ef
