#pragma once
// Touches and joystick axes for one frame. Pixels, x to the right, y up, origin bottom-left.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace ef {

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
  int finger_id = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

class InputState {
 public:
  // Raw events, from the platform or from scripts; they take effect at the next begin_frame.
  void touch_down(int finger, glm::vec2 pos);
  void touch_move(int finger, glm::vec2 pos);
  void touch_up(int finger);
  // Stick axes from the on-screen joystick or a script; keys add to them.
  void set_stick(float horizontal, float vertical) { stick_ = {horizontal, vertical}; }
  void set_key_axes(float horizontal, float vertical) { keys_ = {horizontal, vertical}; }
  // Extra look movement (relative mouse look), fed to the look logic like a drag.
  void add_look_delta(glm::vec2 d) { pending_look_ += d; }

  // Builds this frame's touch list: phases and per-frame movement.
  void begin_frame();

  const std::vector<Touch>& touches() const { return touches_; }
  int touch_count() const { return static_cast<int>(touches_.size()); }
  // "Horizontal" and "Vertical", each clamped to -1..1.
  float axis(std::string_view name) const;
  glm::vec2 look_delta() const { return look_; }

  int screen_width() const { return width_; }
  int screen_height() const { return height_; }
  void set_screen(int w, int h) { width_ = w; height_ = h; }

 private:
  struct Finger {
    int id;
    glm::vec2 position;
    glm::vec2 last_frame_position;
    bool down_event = true;  // not yet seen by a frame
    bool up = false;
    bool ended_reported = false;  // its Ended phase was in the last frame's list
  };
  std::vector<Finger> fingers_;
  std::vector<Touch> touches_;
  glm::vec2 stick_{0.0f}, keys_{0.0f};
  glm::vec2 pending_look_{0.0f}, look_{0.0f};
  int width_ = 1280, height_ = 720;
};

}  // namespace ef
