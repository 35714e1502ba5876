/*
 * Passes velocity, force and sleep calls on to the physics world through system_, which is null
 * while the body is outside it; reads then give zero or false. Setters of scene fields store the
 * value first and then ask the system to refresh the body, so the value is kept even without a
 * system. Enabling hands the component to PhysicsSystem, and the disable and destroy hooks act
 * only while system_ is set.
 */
#include "platform/scene_physics/rigidbody.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"
#include "platform/scene_physics/physics_system.h"

namespace ef {

BodyId Rigidbody::id() const { return {body_index_, body_generation_}; }

glm::vec3 Rigidbody::velocity() const { return system_ ? system_->world().velocity(id()) : glm::vec3(0.0f); }

void Rigidbody::set_velocity(glm::vec3 v) {
  if (system_) system_->world().set_velocity(id(), v);
}

glm::vec3 Rigidbody::angular_velocity() const {
  return system_ ? system_->world().angular_velocity(id()) : glm::vec3(0.0f);
}

void Rigidbody::set_angular_velocity(glm::vec3 w) {
  if (system_) system_->world().set_angular_velocity(id(), w);
}

void Rigidbody::set_kinematic(bool on) {
  // Stored before the refresh, because refresh_body gets only the component and no new value.
  is_kinematic = on;
  if (system_) system_->refresh_body(*this);
}

void Rigidbody::set_use_gravity(bool on) {
  use_gravity = on;
  if (system_) system_->refresh_body(*this);
}

void Rigidbody::set_freeze_all(bool on) {
  freeze_all = on;
  if (system_) system_->refresh_body(*this);
}

void Rigidbody::set_mass(float m) {
  // Written as a negated test so that NaN is refused along with zero and negative masses; the old
  // mass then stays.
  if (!(m > 0.0f)) return;
  mass = m;
  if (system_) system_->refresh_body(*this);
}

void Rigidbody::add_force(glm::vec3 force, ForceMode mode) {
  if (system_) system_->world().add_force(id(), force, mode);
}

void Rigidbody::add_explosion_force(float force, glm::vec3 center, float radius, float upwards_modifier,
                                    ForceMode mode) {
  if (system_) system_->world().add_explosion_force(id(), force, center, radius, upwards_modifier, mode);
}

bool Rigidbody::is_sleeping() const { return system_ && system_->world().is_sleeping(id()); }

void Rigidbody::wake_up() {
  if (system_) system_->world().wake(id());
}

void Rigidbody::on_enable() {
  // Without a PhysicsSystem service nothing is added.
  if (auto* s = engine().find_service<PhysicsSystem>()) s->add_body(*this);
}

void Rigidbody::on_disable() {
  if (system_) system_->disable_body(*this);
}

void Rigidbody::on_destroy() {
  if (system_) system_->remove_body(*this);
}

void Rigidbody::bind(TypeBuilder<Rigidbody>& b) {
  b.tuned("mass", &Rigidbody::mass)
      .tuned("is_kinematic", &Rigidbody::is_kinematic)
      .tuned("use_gravity", &Rigidbody::use_gravity)
      .tuned("freeze_all", &Rigidbody::freeze_all)
      .tuned("continuous", &Rigidbody::continuous)
      .tuned("drag", &Rigidbody::drag)
      .tuned("angular_drag", &Rigidbody::angular_drag)
      .property("velocity", &Rigidbody::velocity)
      .operation("wake_up", &Rigidbody::wake_up);
}

}  // namespace ef
