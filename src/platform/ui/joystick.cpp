#include "platform/ui/joystick.h"

#include "platform/core/type_registry.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_rect.h"

namespace ef {

void Joystick::begin_drag(int finger, glm::vec2 pixel, glm::vec4 rect) {
  if (finger_ >= 0) return;  // one finger at a time
  finger_ = finger;
  apply(pixel, rect);
}

void Joystick::drag(int finger, glm::vec2 pixel, glm::vec4 rect) {
  if (finger == finger_) apply(pixel, rect);
}

void Joystick::end_drag(int finger) {
  if (finger != finger_) return;
  finger_ = -1;
  axes_ = {0, 0};
  engine().input().set_stick(0, 0);
  if (GameObject* knob = object().find_child("Knob")) knob->set_local_position({0, 0, 0});
}

void Joystick::on_disable() {
  // A hidden joystick (pause) must not leave the player walking.
  if (finger_ >= 0) end_drag(finger_);
}

void Joystick::apply(glm::vec2 pixel, glm::vec4 rect) {
  glm::vec2 centre(rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f);
  float range = std::max(1.0f, std::min(rect.z, rect.w) * travel);
  glm::vec2 v = (pixel - centre) / range;
  float len = glm::length(v);
  if (len > 1.0f) v /= len;
  if (len < dead_zone) v = {0, 0};
  axes_ = v;
  engine().input().set_stick(v.x, v.y);
  // The knob sits where the finger is, within its travel, in the widget's local units.
  if (GameObject* knob = object().find_child("Knob")) {
    auto* own = object().get_component<UiRect>();
    float size = own ? std::min(own->size.x, own->size.y) : 240.0f;
    glm::vec2 local = v * travel * size;
    knob->set_local_position({local.x, local.y, 0});
  }
}

void Joystick::bind(TypeBuilder<Joystick>& b) {
  b.tuned("dead_zone", &Joystick::dead_zone).tuned("travel", &Joystick::travel);
}

}  // namespace ef
