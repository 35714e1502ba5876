/*
 * Moves one axis of the target's local position along a sine while the player's walking input is
 * non-zero, and returns it to the midpoint when the input stops or the player's control is
 * disabled. The input is read from the axes that karakter_kontrol stores as it moves.
 */
#include "player/head_bobbing.h"

#include "platform/core/type_registry.h"

#include <algorithm>
#include <cmath>

#include "player/karakter_kontrol.h"

namespace ef {

void head_bobbing::update() {
  const float h = m_character_control->horizontal;
  const float v = m_character_control->vertical;
  if ((h == 0.0f && v == 0.0f) || !m_character_control->enabled()) {
    bobPosition.y = midpoint;
    m_camera->set_local_position(bobPosition);
    if (not_camera) {
      bobPosition.x = midpoint;
      m_camera->set_local_position(bobPosition);
    }
    return;
  }
  constexpr float two_pi = 6.28318530718f;
  bobPosition = m_camera->local_position();
  const float s = std::sin(timer);
  // The phase advances by a fixed step per update, whatever the frame time: at 0.18 a full cycle
  // takes about 35 updates.
  timer += bobbingSpeed;
  if (timer > two_pi) timer -= two_pi;
  float& coord = not_camera ? bobPosition.x : bobPosition.y;
  // The swing grows with the input up to a total of 1: axes of 0.3 and 0.2 give half of
  // bobbingAmount.
  coord = s != 0.0f ? midpoint + s * bobbingAmount * std::clamp(std::fabs(h) + std::fabs(v), 0.0f, 1.0f) : midpoint;
  m_camera->set_local_position(bobPosition);
}

void head_bobbing::bind(TypeBuilder<head_bobbing>& b) {
  using H = head_bobbing;
  b.state("timer", &H::timer)
      .tuned("bobbingAmount", &H::bobbingAmount)
      .tuned("bobbingSpeed", &H::bobbingSpeed)
      .tuned("midpoint", &H::midpoint)
      .wired("m_camera", &H::m_camera)
      .wired("m_character_control", &H::m_character_control)
      .tuned("not_camera", &H::not_camera)
      .state("bobPosition", &H::bobPosition);
}

}  // namespace ef
