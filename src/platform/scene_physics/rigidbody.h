#pragma once
// A physics body on an object; colliders on it and on its descendants (without a body of
// their own) form one compound body. The body origin is the object's position. Dynamic bodies
// write their pose back to the object after each fixed step; kinematic ones follow the object.
// Setters act at once; fields written directly are applied at the next fixed step. Velocity,
// forces and sleep do nothing while the body is not in the world.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/physics_types.h"
#include "platform/physics/physics_ids.h"

namespace ef {

class PhysicsSystem;

class Rigidbody : public Component {
 public:
  static void bind(TypeBuilder<Rigidbody>& b);

  // Scene fields, compared every step: together in 16 bytes, so in one cache line.
  alignas(16) float mass = 1.0f;
  bool is_kinematic = false;
  bool use_gravity = true;
  bool freeze_all = false;   // no motion at all, still collides
  bool continuous = false;   // swept collision for fast bodies
  float drag = 0.0f;
  float angular_drag = 0.05f;

  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(glm::vec3 w);
  float speed() const { return glm::length(velocity()); }
  void set_kinematic(bool on);
  void set_use_gravity(bool on);
  void set_freeze_all(bool on);
  void set_mass(float m);
  void add_force(glm::vec3 force, ForceMode mode = ForceMode::Force);
  // Pushes away from `center`, falling off with distance; nothing beyond `radius`.
  void add_explosion_force(float force, glm::vec3 center, float radius, float upwards_modifier = 0.0f,
                           ForceMode mode = ForceMode::Force);
  bool is_sleeping() const;
  void wake_up();

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  BodyId id() const;
  PhysicsSystem* system_ = nullptr;  // set while the body is in the world
  int32_t physics_slot_ = -1;        // its record in the system
  uint32_t body_index_ = 0, body_generation_ = 0;  // the body in the physics world
};

}  // namespace ef
