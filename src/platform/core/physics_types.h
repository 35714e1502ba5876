#pragma once
// What game code sees of physics: contact records passed to component callbacks, and the
// scene queries. Implemented by the physics layer on Bullet (platform/scene_physics).
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/physics/inline_list.h"
#include "platform/physics/physics_defs.h"

namespace ef {

class Collider;
class Rigidbody;
class GameObject;

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kDefaultQueryMask = ~(1u << kIgnoreRaycastLayer);

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // out of the struck surface, towards the receiver
  float separation = 0.0f;
};

// Given to the receiver of a collision: everything is about the other side.
struct CollisionInfo {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // its body, if any
  // The struck object: the object of the other collider's body, or of the collider itself.
  GameObject* object = nullptr;
  Collider* own_collider = nullptr;  // the receiver's collider that was touched
  InlineList<ContactPoint, 4> contacts;  // a contact has at most four points: no allocation per hit
  glm::vec3 relative_velocity{0.0f};
};

struct TriggerInfo {
  Collider* other = nullptr;      // the collider that is in the trigger (or the trigger, for the visitor)
  Collider* own = nullptr;
};

// The capsule of a CharacterController ran into a collider while moving.
struct ControllerHitInfo {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* object = nullptr;  // the collider's object
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 move_direction{0.0f};
  float move_length = 0.0f;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  GameObject* object = nullptr;  // the struck object (body's object, else the collider's)
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

// One force mode for game code and the physics module alike (Force, Impulse, VelocityChange,
// Acceleration; units in physics_defs.h).
using ForceMode = phys::ForceMode;

// Scene queries. Whether triggers count is the project setting `queries_hit_triggers`
// (off: rays and overlaps pass through trigger volumes).
class PhysicsQueries {
 public:
  virtual ~PhysicsQueries() = default;
  virtual std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                            uint32_t layer_mask = kDefaultQueryMask) = 0;
  // All colliders touching the sphere, each once, in a stable order.
  std::vector<Collider*> overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask = kAllLayers) {
    std::vector<Collider*> out;
    overlap_sphere(center, radius, layer_mask, out);
    return out;
  }
  // The same into `out` (cleared first): a caller that keeps `out` allocates nothing.
  virtual void overlap_sphere(glm::vec3 center, float radius, uint32_t layer_mask, std::vector<Collider*>& out) = 0;
  virtual bool check_sphere(glm::vec3 center, float radius, uint32_t layer_mask = kAllLayers) = 0;
};

}  // namespace ef
