/*
 * Joins the joint to the PhysicsSystem service on enable and leaves it on disable; with no such
 * service, enabling does nothing.
 */
#include "platform/scene_physics/fixed_joint.h"

#include "platform/core/type_registry.h"
#include "platform/scene_physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/scene_physics/physics_system.h"

namespace ef {

void FixedJoint::on_enable() {
  if (auto* s = engine().find_service<PhysicsSystem>()) s->add_joint(*this);
}

void FixedJoint::on_disable() {
  if (system_) system_->remove_joint(*this);
}

// remove_joint clears system_, so a destroy after a disable finds nothing left to remove.
void FixedJoint::on_destroy() { on_disable(); }

void FixedJoint::bind(TypeBuilder<FixedJoint>& b) {
  b.wired("connected_body", &FixedJoint::connected_body, Need::Optional);
}

}  // namespace ef
