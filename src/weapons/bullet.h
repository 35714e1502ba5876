#pragma once
// A pooled projectile: launches itself along its up axis when enabled, and on its first contact
// damages an enemy by hit zone, breaks a door or leaves an impact, then waits in the pool.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/binding.h"
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/scene_physics/rigidbody.h"

namespace ef {

class bullet : public Component {
 public:
  TemplateRef blood;
  TemplateRef concrete_impact;
  TemplateRef metal_impact;
  int32_t impact_force = 40;
  int32_t velocity = 200;
  Ref<Rigidbody> rb;
  glm::vec3 start_pos{0.0f};
  glm::quat start_rot{1, 0, 0, 0};
  bool shotgun_pellet = false;
  bool set_start_pos = true;

  void on_enable() override;
  void on_collision_enter(const CollisionInfo& c) override;

  static void bind(TypeBuilder<bullet>& b);
};

}  // namespace ef
