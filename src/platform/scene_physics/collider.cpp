#include "platform/scene_physics/collider.h"

#include "platform/core/engine.h"
#include "platform/scene_physics/physics_system.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

void Collider::set_trigger(bool on) {
  is_trigger = on;
  if (system_) system_->refresh_collider(*this);
}

Rigidbody* Collider::attached_rigidbody() const { return body_.get(); }

void Collider::on_enable() {
  if (auto* s = dynamic_cast<PhysicsSystem*>(engine().physics())) s->add_collider(*this);
}

void Collider::on_disable() {
  if (system_) system_->remove_collider(*this);
}

void Collider::on_destroy() { on_disable(); }

}  // namespace ef
