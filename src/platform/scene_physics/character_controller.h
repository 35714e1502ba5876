#pragma once
// A capsule moved by move(): collide and slide on convex sweeps, climbs steps, stops at steep
// slopes. Its object's position is the capsule's pivot (the capsule centre is `center` above it).
// It blocks bodies, is seen by triggers and queries, and reports hits to its object's
// components through on_controller_hit.
#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

class CharacterController : public Collider {
 public:
  float radius = 0.4f;
  float height = 1.8f;
  float step_offset = 0.3f;
  float slope_limit = 45.0f;  // degrees
  float skin_width = 0.02f;

  // Moves by `delta` (world units); returns whether it touched ground below.
  bool move(glm::vec3 delta);
  bool is_grounded() const { return grounded_; }
  glm::vec3 velocity() const { return velocity_; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  bool grounded_ = false;
  glm::vec3 velocity_{0.0f};
  uint32_t character_index_ = 0, character_generation_ = 0;
};

}  // namespace ef
