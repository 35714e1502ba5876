/*
 * Makes a box's size tunable, along with the centre and trigger flag held by Collider.
 */
#include "platform/scene_physics/box_collider.h"

#include "platform/core/type_registry.h"

namespace ef {

void BoxCollider::bind(TypeBuilder<BoxCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("size", &BoxCollider::size);
}

}  // namespace ef
