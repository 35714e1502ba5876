/*
 * Ties each physics component type to its registry name.
 */
#include "platform/scene_physics/physics_components.h"

#include "platform/core/type_registry.h"
#include "platform/scene_physics/character_controller.h"
#include "platform/scene_physics/box_collider.h"
#include "platform/scene_physics/capsule_collider.h"
#include "platform/scene_physics/mesh_collider.h"
#include "platform/scene_physics/sphere_collider.h"
#include "platform/scene_physics/fixed_joint.h"
#include "platform/scene_physics/ragdoll_joint.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

void register_physics_components(TypeRegistry& r) {
  r.bind<Rigidbody>("Rigidbody");
  r.bind<BoxCollider>("BoxCollider");
  r.bind<SphereCollider>("SphereCollider");
  r.bind<CapsuleCollider>("CapsuleCollider");
  r.bind<MeshCollider>("MeshCollider");
  // PhysicsSystem finds this one among the Colliders and gives it a character record instead of a
  // collider record.
  r.bind<CharacterController>("CharacterController");
  r.bind<FixedJoint>("FixedJoint");
  // PhysicsSystem handles it through the FixedJoint path, where a dynamic_cast picks it out to
  // make a limited joint.
  r.bind<RagdollJoint>("RagdollJoint");
}

}  // namespace ef
