#pragma once
namespace ef {
class TypeRegistry;
// Registers Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, MeshCollider,
// CharacterController and FixedJoint.
void register_physics_components(TypeRegistry& registry);
}  // namespace ef
