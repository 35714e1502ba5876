/*
 * Clears a reused shell's old velocity, then adds half of `velocity` forward and all of it to the
 * left: 1 and 2 units by default.
 */
#include "weapons/casing.h"

#include "platform/core/game_object.h"

namespace ef {

void casing::on_enable() {
  if (!rb) rb = object().get_component<Rigidbody>();
  if (!rb) return;
  rb->set_velocity(glm::vec3(0.0f));
  rb->add_force(object().forward() * velocity * 0.5f, ForceMode::VelocityChange);
  rb->add_force(object().right() * -velocity, ForceMode::VelocityChange);
}

void casing::bind(TypeBuilder<casing>& b) {
  b.wired("rb", &casing::rb, Need::Optional).tuned("velocity", &casing::velocity);
}

}  // namespace ef
