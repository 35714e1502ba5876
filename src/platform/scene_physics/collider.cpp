#include "platform/scene_physics/collider.h"

#include "platform/core/type_registry.h"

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
  if (auto* s = engine().find_service<PhysicsSystem>()) s->add_collider(*this);
}

void Collider::on_disable() {
  if (system_) system_->remove_collider(*this);
}

void Collider::on_destroy() { on_disable(); }

void BoxCollider::bind(TypeBuilder<BoxCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("size", &BoxCollider::size);
}

void SphereCollider::bind(TypeBuilder<SphereCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("radius", &SphereCollider::radius);
}

void CapsuleCollider::bind(TypeBuilder<CapsuleCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("radius", &CapsuleCollider::radius)
      .tuned("height", &CapsuleCollider::height);
}

void MeshCollider::bind(TypeBuilder<MeshCollider>& b) {
  b.tuned("center", &Collider::center)
      .tuned("is_trigger", &Collider::is_trigger)
      .tuned("mesh", &MeshCollider::mesh);
}

}  // namespace ef
