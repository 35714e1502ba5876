#pragma once
// Plain data crossing the WorldLink boundary; only world_link.cpp sees the world's own types.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/physics_ids.h"
#include "platform/physics/inline_list.h"

namespace ef {

enum class LinkBodyType : uint8_t { Static, Dynamic, Kinematic };
enum class LinkShape : uint8_t { Box, Sphere, Capsule, Mesh };

struct LinkSettings {
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  bool queries_hit_triggers = false;
};

struct LinkBodyDef {
  LinkBodyType type = LinkBodyType::Dynamic;
  glm::vec3 position{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  float mass = 1.0f;
  bool use_gravity = true;
  bool freeze_all = false;
  bool continuous = false;
  float linear_damping = 0.0f;
  float angular_damping = 0.05f;
  uint64_t user_data = 0;
  uint64_t group = 0;  // see phys::BodyDef::group
};

struct LinkColliderDef {
  LinkShape shape = LinkShape::Box;
  glm::vec3 center{0.0f};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;
  bool is_trigger = false;
  uint32_t layer = 0;
  uint64_t user_data = 0;
};

struct LinkCharacterDef {
  glm::vec3 position{0.0f};  // capsule centre
  float radius = 0.4f;
  float height = 1.8f;
  float step_height = 0.3f;
  float slope_limit_deg = 45.0f;
  float skin = 0.02f;
  uint32_t layer = 0;
  uint64_t user_data = 0;
};

struct LinkContact {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from b's surface towards a
  float separation = 0.0f;
};

// User data is read when the events are copied, so it survives colliders removed later.
struct LinkCollision {
  uint64_t user_a = 0, user_b = 0;
  InlineList<LinkContact, 4> contacts;
  glm::vec3 relative_velocity{0.0f};  // a minus b
};

struct LinkTrigger {
  uint64_t user_trigger = 0, user_other = 0;
};

struct LinkRayHit {
  uint64_t user = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
};

struct LinkHit {
  uint64_t user = 0;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 move_direction{0.0f};
  float move_length = 0.0f;
};

struct LinkMove {
  bool grounded = false;
  InlineList<LinkHit, 24> hits;  // as many as the physics move reports
};

}  // namespace ef
