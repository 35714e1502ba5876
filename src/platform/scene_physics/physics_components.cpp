#include "platform/scene_physics/physics_components.h"

#include "platform/core/type_registry.h"
#include "platform/scene_physics/character_controller.h"
#include "platform/scene_physics/collider.h"
#include "platform/scene_physics/fixed_joint.h"
#include "platform/scene_physics/ragdoll_joint.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

namespace {
// The registry wants members of the registered type itself, not of its base.
template <class C, class F, class B>
F C::*own(F B::*m) {
  return static_cast<F C::*>(m);
}
}  // namespace

void register_physics_components(TypeRegistry& r) {
  r.add<Rigidbody>("Rigidbody")
      .field("mass", &Rigidbody::mass)
      .field("is_kinematic", &Rigidbody::is_kinematic)
      .field("use_gravity", &Rigidbody::use_gravity)
      .field("freeze_all", &Rigidbody::freeze_all)
      .field("continuous", &Rigidbody::continuous)
      .field("drag", &Rigidbody::drag)
      .field("angular_drag", &Rigidbody::angular_drag)
      .property("velocity", &Rigidbody::velocity)
      .operation("wake_up", &Rigidbody::wake_up);
  r.add<BoxCollider>("BoxCollider")
      .field("center", own<BoxCollider>(&Collider::center))
      .field("is_trigger", own<BoxCollider>(&Collider::is_trigger))
      .field("size", &BoxCollider::size);
  r.add<SphereCollider>("SphereCollider")
      .field("center", own<SphereCollider>(&Collider::center))
      .field("is_trigger", own<SphereCollider>(&Collider::is_trigger))
      .field("radius", &SphereCollider::radius);
  r.add<CapsuleCollider>("CapsuleCollider")
      .field("center", own<CapsuleCollider>(&Collider::center))
      .field("is_trigger", own<CapsuleCollider>(&Collider::is_trigger))
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height);
  r.add<MeshCollider>("MeshCollider")
      .field("center", own<MeshCollider>(&Collider::center))
      .field("is_trigger", own<MeshCollider>(&Collider::is_trigger))
      .field("mesh", &MeshCollider::mesh);
  r.add<CharacterController>("CharacterController")
      .field("center", own<CharacterController>(&Collider::center))
      .field("radius", &CharacterController::radius)
      .field("height", &CharacterController::height)
      .field("step_offset", &CharacterController::step_offset)
      .field("slope_limit", &CharacterController::slope_limit)
      .field("skin_width", &CharacterController::skin_width)
      .property("is_grounded", &CharacterController::is_grounded);
  r.add<FixedJoint>("FixedJoint").field("connected_body", &FixedJoint::connected_body);
  r.add<RagdollJoint>("RagdollJoint")
      .field("connected_body", own<RagdollJoint>(&FixedJoint::connected_body))
      .field("kind", &RagdollJoint::kind)
      .field("axis", &RagdollJoint::axis)
      .field("swing1", &RagdollJoint::swing1)
      .field("swing2", &RagdollJoint::swing2)
      .field("twist", &RagdollJoint::twist)
      .field("low", &RagdollJoint::low)
      .field("high", &RagdollJoint::high);
}

}  // namespace ef
