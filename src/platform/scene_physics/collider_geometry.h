#pragma once
// How a Collider component becomes a world shape: its dimensions times the object's scale, and
// its pose in world space or relative to the object of the body it belongs to.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/scene_physics/world_link_types.h"

namespace ef {

class Collider;
class GameObject;

struct ColliderPlacement {
  LinkColliderDef def;  // def.center/def.rotation: relative to the body, or identity when static
  glm::vec3 world_position{0.0f};  // static colliders only
  glm::quat world_rotation{1, 0, 0, 0};
  glm::vec3 dims{0.0f};  // scaled shape parameters, to tell when the shape must be rebuilt
  bool valid = false;    // false for an unknown mesh name
};

// `body_object` is the object of the owning body, or nullptr for a static collider.
ColliderPlacement place_collider(const Collider& c, const GameObject* body_object);

enum class ColliderKind : uint8_t { Box, Sphere, Capsule, Mesh, Other };
ColliderKind collider_kind(const Collider& c);

// The component fields a collider's shape is made from (a mesh's name aside), to tell cheaply
// whether any was written since they were applied.
struct ColliderFields {
  glm::vec3 center{0.0f};
  glm::vec3 dims{0.0f};
  bool trigger = false;
  bool operator==(const ColliderFields&) const = default;
};
ColliderFields collider_fields(const Collider& c, ColliderKind kind);

}  // namespace ef
