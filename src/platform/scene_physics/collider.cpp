/*
 * Brings a collider into the physics system and out again. Disabling and destroying are separate
 * calls there, and both are skipped while system_ is null.
 */
#include "platform/scene_physics/collider.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

void Collider::set_trigger(bool on) {
  // Written even outside the world, so the flag is already right when the collider is added.
  is_trigger = on;
  if (system_) system_->refresh_collider(*this);
}

Rigidbody* Collider::attached_rigidbody() const { return body_.get(); }

void Collider::on_enable() {
  if (auto* s = engine().find_service<PhysicsSystem>()) s->add_collider(*this);
}

void Collider::on_disable() {
  if (system_) system_->disable_collider(*this);
}

void Collider::on_destroy() {
  if (system_) system_->remove_collider(*this);
}

}  // namespace ef
