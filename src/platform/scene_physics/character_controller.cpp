/*
 * Passes a character's moves, and its entering and leaving the world, to the physics system. Its
 * own enable, disable and destroy hooks replace those of Collider, so it is registered as a
 * character and not as an ordinary collider.
 */
#include "platform/scene_physics/character_controller.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"
#include "platform/scene_physics/physics_system.h"

namespace ef {

bool CharacterController::move(glm::vec3 delta) { return system_ ? system_->move_character(*this, delta) : false; }

void CharacterController::on_enable() {
  if (auto* s = engine().find_service<PhysicsSystem>()) s->add_character(*this);
}

void CharacterController::on_disable() {
  if (system_) system_->remove_character(*this);
}

// Uses the same guarded removal, so a controller still in the world leaves it.
void CharacterController::on_destroy() { on_disable(); }

// Unlike the box and capsule, this does not bind is_trigger.
void CharacterController::bind(TypeBuilder<CharacterController>& b) {
  b.tuned("center", &Collider::center)
      .tuned("radius", &CharacterController::radius)
      .tuned("height", &CharacterController::height)
      .tuned("step_offset", &CharacterController::step_offset)
      .tuned("slope_limit", &CharacterController::slope_limit)
      .tuned("skin_width", &CharacterController::skin_width)
      .property("is_grounded", &CharacterController::is_grounded);
}

}  // namespace ef
