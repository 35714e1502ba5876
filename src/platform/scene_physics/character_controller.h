#pragma once
// A capsule moved by move(): collide and slide on convex sweeps, climbs steps, stops at steep
// slopes. The capsule centre is the object's position plus `center` (a world-axis offset: the
// capsule stays upright and ignores the object's rotation and scale), so with center (0, 0.9, 0)
// and height 1.8 the object's position is at the feet. It applies no gravity: add the fall to
// the delta. It blocks bodies, is seen by triggers and queries, and reports hits to its object's
// components through on_controller_hit during move(). A Rigidbody on the same object is not
// supported (ignored, with a log line). Shape fields written directly apply at the next fixed
// step or move().
#include <glm/glm.hpp>

#include "platform/scene_physics/collider.h"

namespace ef {

class CharacterController : public Collider {
 public:
  static void bind(TypeBuilder<CharacterController>& b);

  float radius = 0.4f;
  float height = 1.8f;
  float step_offset = 0.3f;
  float slope_limit = 45.0f;  // degrees
  float skin_width = 0.02f;

  // Moves by `delta` (world units) and writes the new position to the object; returns whether
  // it stands on ground afterwards. Does nothing (false) while not in the world.
  bool move(glm::vec3 delta);
  bool is_grounded() const { return grounded_; }
  // Actual motion of all move() calls in the current frame divided by the frame's scaled delta.
  glm::vec3 velocity() const { return velocity_; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  bool grounded_ = false;
  glm::vec3 velocity_{0.0f};
};

}  // namespace ef
