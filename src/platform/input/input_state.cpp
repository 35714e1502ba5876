#include "platform/input/input_state.h"

#include <algorithm>

namespace ef {

void InputState::touch_down(int finger, glm::vec2 pos) {
  for (auto& f : fingers_)
    if (f.id == finger && !f.up) { f.position = pos; return; }  // already down: treat as a move
  fingers_.push_back({finger, pos, pos, true, false});
}

void InputState::touch_move(int finger, glm::vec2 pos) {
  for (auto& f : fingers_)
    if (f.id == finger && !f.up) f.position = pos;
}

void InputState::touch_up(int finger) {
  for (auto& f : fingers_)
    if (f.id == finger && !f.up) f.up = true;
}

void InputState::begin_frame() {
  // A finger reported as ended last frame leaves the list now; the same id may already be down
  // again as a new finger.
  std::erase_if(fingers_, [](const Finger& f) { return f.ended_reported; });

  touches_.clear();
  for (auto& f : fingers_) {
    Touch t;
    t.finger_id = f.id;
    t.position = f.position;
    if (f.down_event) {
      // A tap that went down and up between two frames still shows Began first.
      t.phase = TouchPhase::Began;
      t.delta = {0, 0};
      f.down_event = false;
    } else if (f.up) {
      t.phase = TouchPhase::Ended;
      t.delta = f.position - f.last_frame_position;
      f.ended_reported = true;
    } else {
      t.delta = f.position - f.last_frame_position;
      t.phase = (t.delta.x != 0 || t.delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    f.last_frame_position = f.position;
    touches_.push_back(t);
  }
  look_ = pending_look_;
  pending_look_ = {0, 0};
}

float InputState::axis(std::string_view name) const {
  float v = 0.0f;
  if (name == "Horizontal") v = stick_.x + keys_.x;
  else if (name == "Vertical") v = stick_.y + keys_.y;
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace ef
