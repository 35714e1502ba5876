/*
 * Destroys objects tagged env_nesne when they collide with it and ignores all others.
 */
#include "level/lav_collider.h"

#include "platform/core/engine.h"

namespace ef {

void lav_collider::bind(TypeBuilder<lav_collider>&) {}

void lav_collider::on_collision_enter(const CollisionInfo& info) {
  if (info.object && info.object->tag() == "env_nesne") engine().destroy(info.object);
}

}  // namespace ef
