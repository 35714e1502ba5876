#include "platform/app/view_model.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/scene_physics/character_controller.h"

namespace ef {

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Degrees into (-180, 180], so a turn across the wrap is a small step.
float wrap(float d) {
  while (d > 180.0f) d -= 360.0f;
  while (d <= -180.0f) d += 360.0f;
  return d;
}
}  // namespace

void ViewModel::start() { rest_ = object().local_position(); }

void ViewModel::late_update() {
  const float dt = engine().time().delta;
  const GameObject* eye = object().parent();
  if (!eye) return;
  const glm::vec3 f = eye->forward();
  const float yaw = glm::degrees(std::atan2(f.x, -f.z));
  const float pitch = glm::degrees(std::asin(std::clamp(f.y, -1.0f, 1.0f)));
  if (seen_ && dt > 0.0f) {
    // The hand lags: turning right leaves the gun to the left, looking up leaves it low.
    sway_ -= glm::vec2(wrap(yaw - last_yaw_), pitch - last_pitch_) * sway;
    const float len = glm::length(sway_);
    if (len > sway_limit) sway_ *= sway_limit / len;
    sway_ *= std::exp(-sway_return * dt);
  }
  last_yaw_ = yaw;
  last_pitch_ = pitch;
  seen_ = true;

  float amount = 0.0f;
  if (const auto* cc = object().get_component_in_parent<CharacterController>(); cc && cc->is_grounded()) {
    const glm::vec3 v = cc->velocity();
    const float speed = glm::length(glm::vec2(v.x, v.z));
    phase_ = std::fmod(phase_ + speed * dt / bob_stride * kTwoPi, kTwoPi);
    amount = bob_amount * std::clamp(speed / full_walk, 0.0f, 1.0f);
  }
  // A figure of eight: side to side once a stride, up and down twice.
  const glm::vec3 bob(std::sin(phase_) * amount, -std::abs(std::cos(phase_)) * amount, 0.0f);
  object().set_local_position(rest_ + glm::vec3(sway_, 0.0f) + bob);
}

void ViewModel::bind(TypeBuilder<ViewModel>& b) {
  b.tuned("field_of_view", &ViewModel::field_of_view);
  b.tuned("sway", &ViewModel::sway);
  b.tuned("sway_limit", &ViewModel::sway_limit);
  b.tuned("sway_return", &ViewModel::sway_return);
  b.tuned("bob_amount", &ViewModel::bob_amount);
  b.tuned("bob_stride", &ViewModel::bob_stride);
  b.tuned("full_walk", &ViewModel::full_walk);
  b.property("rest", &ViewModel::rest);
  b.property("sway_offset", &ViewModel::sway_offset);
}

}  // namespace ef
